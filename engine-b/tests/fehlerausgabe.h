// Catches what the code under test writes on standard error (file
// descriptor 2) for as long as the object lives.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

class Fehlerausgabe {
public:
    explicit Fehlerausgabe(const std::string& datei) : datei_(datei) {
        std::fflush(stderr);
        alt_ = dup(2);
        const int fd = open(datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~Fehlerausgabe() {
        std::fflush(stderr);
        dup2(alt_, 2);
        close(alt_);
    }
    Fehlerausgabe(const Fehlerausgabe&) = delete;
    Fehlerausgabe& operator=(const Fehlerausgabe&) = delete;

    std::string text() {
        std::fflush(stderr);
        std::ifstream ein(datei_);
        return {std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
    }

private:
    std::string datei_;
    int alt_;
};
