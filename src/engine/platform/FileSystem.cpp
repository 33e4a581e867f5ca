#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

std::optional<std::string> ReadFileText(const fs::path& file, std::string* error) {
    // A folder opens fine and reads as an empty file: refuse it up front.
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        if (error) *error = "is a directory";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = std::string("cannot open: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "read failed";
        return std::nullopt;
    }
    return buffer.str();
}

bool WriteFileAtomic(const fs::path& file, std::string_view content, std::string* error, bool privateFile) {
    // errno of the failed call, taken before the clean-up calls can overwrite it.
    int failure = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(failure);
        return false;
    };
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string tmpl = (file.parent_path() / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    failure = errno;
    if (fd < 0) return fail("cannot create a temporary file beside " + file.string());
    ::fchmod(fd, privateFile ? 0600 : 0644);
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail("cannot write " + file.string());
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        failure = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + file.string());
    }
    if (::close(fd) != 0) {
        failure = errno;
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + file.string());
    }
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        failure = errno;
        ::unlink(tmpl.c_str());
        return fail("cannot replace " + file.string());
    }
    // Make the rename itself durable; a failure here still leaves a whole file, old or new.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

namespace {

/// A free "<name>.broken-<stamp>" beside file.
fs::path BrokenName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path target = file;
    target += std::string(".broken-") + stamp;
    std::error_code ec;
    for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) {
        target = file;
        target += std::string(".broken-") + stamp + "-" + std::to_string(i);
    }
    return target;
}

}  // namespace

std::optional<fs::path> MoveAside(const fs::path& file) {
    const fs::path target = BrokenName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return std::nullopt;
    return target;
}

std::optional<fs::path> CopyAside(const fs::path& file) {
    const fs::path target = BrokenName(file);
    std::error_code ec;
    fs::copy_file(file, target, fs::copy_options::none, ec);
    if (ec) return std::nullopt;
    return target;
}

void StripUtf8Bom(std::string& text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
}

}  // namespace engine
