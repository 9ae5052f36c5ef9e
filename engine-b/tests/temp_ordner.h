// A fresh directory under the system's temporary folder for tests that write
// files; removed with everything in it when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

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
