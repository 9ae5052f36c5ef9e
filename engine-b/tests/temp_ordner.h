// A fresh directory under the system's temporary folder for tests that write
// files; removed with everything in it when the object goes. With two helpers
// for what the tests read back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TempOrdner {
    std::filesystem::path pfad;
    TempOrdner() {
        std::string vorlage = (std::filesystem::temp_directory_path() / "halveric_test_XXXXXX").string();
        pfad = mkdtemp(vorlage.data());
    }
    ~TempOrdner() { std::filesystem::remove_all(pfad); }
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;
    std::string datei(const std::string& name) const { return (pfad / name).string(); }
};

inline std::string liesDatei(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

inline std::vector<std::string> zeilenVon(const std::string& text) {
    std::vector<std::string> z;
    std::istringstream ein(text);
    for (std::string zeile; std::getline(ein, zeile);) z.push_back(zeile);
    return z;
}
