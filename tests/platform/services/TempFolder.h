#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end. Its name,
// velmora-<pid>-<Suite.Test>-<random>, says which process and test made it; two runs at once (ctest -j,
// two checkouts) never share one.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() /
                               ("velmora-" + std::to_string(::getpid()) + "-" + TestName() + "-XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    // Writes a file below the folder, making the folders on its way.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }

    std::filesystem::path path;

  private:
    static std::string TestName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "";
        for (char& c : name) {
            c = c == '/' ? '_' : c; // parameterized tests
        }
        return name;
    }
};

} // namespace platform::test
