// A fresh folder for one test, removed with everything in it afterwards.
// Portable (std::filesystem); file names come back as the texts that the
// reader and the writer take.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillbox::testing {

class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / ("quillbox-test-" + std::to_string(random()) + "-" + std::to_string(now) + "-" +
                  std::to_string(attempt));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("could not make a temporary folder under " + base.string());
  }

  ~TempDir() {
    std::error_code error;
    // Read-only files (left by a test) would stop the removal on Windows.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
  }

  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The name of `relative` inside the folder, as a text.
  std::string file(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes `bytes` to `relative` (created or replaced) and returns its name.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const std::string name = file(relative);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + name);
    return name;
  }

  // The bytes of `name` (a full name or one inside the folder); "" when it
  // cannot be read.
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quillbox::testing
