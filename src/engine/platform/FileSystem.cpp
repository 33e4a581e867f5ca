/*
 * Reads whole files, replaces files atomically and sets damaged ones aside. Failures come back as
 * an empty optional or false, with the reason in the caller's error string where there is one. A
 * write first follows links to the real file, then fills a temporary beside it, flushes it and
 * renames it into place. The temporary's name is a contract between WriteFileAtomic, which makes
 * it, and IsAtomicWriteTemporary, by which RemoveStaleTemporaries finds leftovers.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
    // Inserting an empty file sets the fail bit on buffer, not on in, so an empty file gives an
    // empty string and not an error.
    if (in.bad()) {
        if (error) *error = "read failed";
        return std::nullopt;
    }
    return buffer.str();
}

namespace {

/// What kind of thing a stat found, for messages.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

/// The file a write to path lands in: path itself, or for a symbolic link (a chain of them) the
/// file it points at, which need not exist yet.
std::optional<fs::path> WriteTarget(const fs::path& path, std::string* why) {
    fs::path target = path;
    // The limit ends a loop such as a -> b -> a, which would otherwise be followed for ever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A link whose target is missing ends here too, so the write creates the file the link
        // points at.
        if (::lstat(target.c_str(), &st) != 0) return target;  // nothing there yet
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISREG(st.st_mode)) return target;
            *why = target.string() + " is " + KindOf(st.st_mode) + ", not a regular file; refused";
            return std::nullopt;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            *why = "cannot read the link " + target.string() + ": " + ec.message();
            return std::nullopt;
        }
        // A relative link counts from the folder that holds it: /a/x pointing at ../b/y becomes
        // /a/../b/y.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    *why = path.string() + " is a loop of links; refused";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const fs::path& file, std::size_t maxBytes, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<std::string> {
        if (error) *error = what;
        return std::nullopt;
    };
    struct stat st {};
    // stat follows links, so KindOf judges the file at the end of them and a link to a regular
    // file is accepted.
    if (::stat(file.c_str(), &st) != 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("is ") + KindOf(st.st_mode) + ", not a regular file");
    // Refuses a large file before any of it is read; the loop below counts again, since the file
    // can grow after this.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail(std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                    " allowed");
    // O_NONBLOCK: should the file have been swapped for a FIFO since the stat, the open does not wait.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    // The path may name something else by now, so the kind is checked again on the descriptor that
    // is really read.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fail("is not a regular file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close can change errno, so it is kept first for the message.
            const int failure = errno;
            ::close(fd);
            return fail(std::string("read failed: ") + std::strerror(failure));
        }
        if (n == 0) break;
        // Checked before appending, so text never passes maxBytes; a file of exactly maxBytes is
        // accepted.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("more than the " + std::to_string(maxBytes) + " bytes allowed");
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool WriteFileAtomic(const fs::path& path, std::string_view content, std::string* error, bool privateFile) {
    // errno of the failed call, taken before the clean-up calls can overwrite it.
    int failure = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(failure);
        return false;
    };
    std::string refused;
    const std::optional<fs::path> target = WriteTarget(path, &refused);
    if (!target) {
        if (error) *error = refused;
        return false;
    }
    const fs::path& file = *target;
    std::error_code ec;
    // An error here is not reported by itself: if the folder is still missing, mkstemp fails and
    // gives the reason.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    // It must be in the target's folder, as rename cannot cross file systems. For /d/prefs the
    // template is /d/.prefs.tmp-XXXXXX; keep its form in step with IsAtomicWriteTemporary.
    std::string tmpl = (file.parent_path() / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp writes the chosen name back into tmpl, which the unlink and rename calls below rely
    // on.
    int fd = ::mkstemp(tmpl.data());
    failure = errno;
    if (fd < 0) return fail("cannot create a temporary file beside " + file.string());
    ::fchmod(fd, privateFile ? 0600 : 0644);
    const char* data = content.data();
    std::size_t left = content.size();
    // write may take only part of the data, so data and left advance by what was taken; an
    // interrupted call is repeated.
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
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // incomplete data.
    if (::fsync(fd) != 0) {
        failure = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + file.string());
    }
    // close can still report a failed write, so the old file is not replaced until it succeeds.
    if (::close(fd) != 0) {
        failure = errno;
        ::unlink(tmpl.c_str());
        return fail("cannot flush " + file.string());
    }
    // The switch is one step: whoever opens the path gets the whole old file or the whole new one.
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
    // The stamp is only exact to the second, so further files in the same second get -1, -2 and so
    // on up to -999.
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
    // With no overwrite option, an existing target is an error, so an earlier copy is kept.
    fs::copy_file(file, target, fs::copy_options::none, ec);
    if (ec) return std::nullopt;
    return target;
}

bool IsAtomicWriteTemporary(std::string_view name) {
    // "." + name + ".tmp-" + the six characters mkstemp puts in place of XXXXXX.
    constexpr std::string_view kMark = ".tmp-";
    // The shortest match has 13 characters, such as ".a.tmp-Ab12Cd": there mark is 13 - 6 - 5 = 2,
    // where ".tmp-" starts. The last six may be anything.
    if (name.size() < 1 + 1 + kMark.size() + 6 || name.front() != '.') return false;
    const std::size_t mark = name.size() - 6 - kMark.size();
    return name.substr(mark, kMark.size()) == kMark;
}

// Call it while no write into folder is under way: a temporary in use looks the same as a stale
// one and would be removed.
int RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // increment sets ec afresh, so one entry that cannot be examined or removed does not end the
    // sweep.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsAtomicWriteTemporary(name) || !it->is_regular_file(ec)) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

void StripUtf8Bom(std::string& text) {
    // Where plain char is signed, the byte 0xEF reads as -17 and would never equal 0xEF, hence the
    // casts.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
}

}  // namespace engine
