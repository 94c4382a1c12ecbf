/*
 * Sets up who the program under test runs as, a profile directory holding HOME and the XDG folders
 * for it, and a private dbus-daemon session bus. Profile::fresh and kept create the root, then
 * prepare makes the folders and hands them, along with a copied X cookie, to the target user.
 * environment turns that layout into NAME=value entries. SessionBus::start forks dbus-daemon as
 * that user with those entries and reads the bus address from a pipe. Profile and SessionBus are
 * move-only, and a moved-from object gives up its cleanup.
 */
#include "profile.h"

#include "process_tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tavro::bench {
namespace {

const char* const profileFolders[] = {"home", "config", "data", "cache", "state", "runtime"};

// nftw calls this with FTW_DEPTH, so a folder's contents are removed before the folder itself. A
// nonzero result stops the walk.
int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

bool ownedBy(const std::string& path, const RunAs& user) {
    // Without a user switch nothing is changed. With one, the chown must succeed to hand the path
    // over.
    return !user.switches() || chown(path.c_str(), user.uid, user.gid) == 0;
}

} // namespace

std::optional<RunAs> RunAs::lookUp(const std::string& name) {
    // An empty name gives a RunAs whose switches() is false, meaning the program runs as
    // ourselves.
    if (name.empty()) return RunAs{};
    passwd* entry = getpwnam(name.c_str());
    if (!entry) return std::nullopt;
    return RunAs{name, entry->pw_uid, entry->pw_gid, entry->pw_shell ? entry->pw_shell : ""};
}

bool RunAs::become() const {
    if (!switches()) return true;
    // Groups are set before the uid because, once setuid drops privileges, the process can no
    // longer change its groups.
    return initgroups(name.c_str(), gid) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::optional<Profile> Profile::fresh(const RunAs& user) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-profile.XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then names the created directory.
    if (!mkdtemp(pattern.data())) return std::nullopt;
    Profile profile(pattern, true);
    if (!profile.prepare(user)) return std::nullopt;
    return profile;
}

std::optional<Profile> Profile::kept(const std::string& root, const RunAs& user) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) return std::nullopt;
    // The root is made absolute so that the environment entries still resolve after the child
    // changes into the profile's home.
    Profile profile(std::filesystem::absolute(root).string(), false);
    if (!profile.prepare(user)) return std::nullopt;
    return profile;
}

bool Profile::prepare(const RunAs& user) {
    if (!ownedBy(root_, user)) return false;
    for (const char* folder : profileFolders) {
        const std::string path = root_ + "/" + folder;
        // The mkdir result is ignored, so existing folders of a kept profile are reused. When
        // switching users, the chown fails if the folder is missing.
        mkdir(path.c_str(), 0700);
        if (!ownedBy(path, user)) return false;
    }
    // A program running as another user needs its own copy of the X cookie.
    if (const char* cookie = std::getenv("XAUTHORITY"); cookie && user.switches()) {
        const std::string copy = root_ + "/Xauthority";
        std::error_code error;
        std::filesystem::copy_file(cookie, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error || !ownedBy(copy, user)) return false;
    }
    return true;
}

Profile::Profile(Profile&& other) noexcept : root_(std::move(other.root_)), remove_(other.remove_) {
    // The moved-from profile no longer removes the directory, so only one destructor deletes it.
    other.remove_ = false;
}

Profile::~Profile() {
    // FTW_PHYS treats symbolic links as links, so removal does not follow them out of the root.
    if (remove_) nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> Profile::environment() const {
    std::vector<std::string> entries{
        "HOME=" + root_ + "/home",
        "XDG_CONFIG_HOME=" + root_ + "/config",
        "XDG_DATA_HOME=" + root_ + "/data",
        "XDG_CACHE_HOME=" + root_ + "/cache",
        "XDG_STATE_HOME=" + root_ + "/state",
        "XDG_RUNTIME_DIR=" + root_ + "/runtime",
    };
    // XAUTHORITY is pointed at the copy only when a copy exists in the root.
    if (std::getenv("XAUTHORITY") && std::filesystem::exists(root_ + "/Xauthority"))
        entries.push_back("XAUTHORITY=" + root_ + "/Xauthority");
    return entries;
}

std::optional<SessionBus> SessionBus::start(const Profile& profile, const RunAs& user) {
    int addressPipe[2];
    // O_CLOEXEC keeps the pipe out of exec'd programs; the child reopens the write end as fd 3 for
    // --print-address=3.
    if (pipe2(addressPipe, O_CLOEXEC) != 0) return std::nullopt;
    const std::string listen = "--address=unix:path=" + profile.root() + "/runtime/bus";
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        dup2(addressPipe[1], 3); // dup2 clears close-on-exec on the copy
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (!user.become()) _exit(126);
        // putenv keeps the pointer it is given, so each entry is duplicated and stays valid until
        // exec.
        for (const auto& entry : profile.environment()) putenv(strdup(entry.c_str()));
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               listen.c_str(), "--print-address=3", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that read reaches end of file if the daemon exits before
    // printing.
    close(addressPipe[1]);
    std::string address;
    char buffer[512];
    ssize_t n;
    // Reads until the first newline arrives or input ends; only the text before the newline is
    // taken as the address.
    while (address.find('\n') == std::string::npos && (n = read(addressPipe[0], buffer, sizeof buffer)) > 0)
        address.append(buffer, size_t(n));
    close(addressPipe[0]);
    SessionBus bus(pid, address.substr(0, address.find('\n')));
    // When no address arrived, bus still holds the pid, so its destructor stops the daemon on this
    // return.
    if (bus.address_.empty()) return std::nullopt;
    return bus;
}

SessionBus::SessionBus(SessionBus&& other) noexcept : pid_(other.pid_), address_(std::move(other.address_)) {
    // A pid of 0 makes the moved-from destructor skip stopTree.
    other.pid_ = 0;
}

SessionBus::~SessionBus() {
    if (pid_ > 0) stopTree(pid_, 1000);
}

} // namespace tavro::bench
