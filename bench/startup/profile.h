#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tavro::bench {

// Who the program under test runs as.
struct RunAs {
    std::string name; // empty: as ourselves
    uid_t uid = 0;
    gid_t gid = 0;
    std::string shell;

    static std::optional<RunAs> lookUp(const std::string& name);
    bool switches() const { return !name.empty(); }
    // Drops to this user in a freshly forked child; false on failure.
    bool become() const;
};

// A profile: HOME and the XDG folders under one directory, owned by the user
// the program runs as. A fresh one lives in a new temporary directory and is
// removed afterwards; a kept one is reused as it is.
class Profile {
public:
    static std::optional<Profile> fresh(const RunAs& user);
    static std::optional<Profile> kept(const std::string& root, const RunAs& user);
    ~Profile();
    Profile(Profile&& other) noexcept;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    Profile& operator=(Profile&&) = delete;

    const std::string& root() const { return root_; }
    // Environment entries ("NAME=value") that point a program at this profile.
    std::vector<std::string> environment() const;

private:
    Profile(std::string root, bool removeAfterwards) : root_(std::move(root)), remove_(removeAfterwards) {}
    bool prepare(const RunAs& user);

    std::string root_;
    bool remove_;
};

// A private session bus for one run, started as the user the program runs as,
// stopped (with anything it started) when this object goes away.
class SessionBus {
public:
    static std::optional<SessionBus> start(const Profile& profile, const RunAs& user);
    ~SessionBus();
    SessionBus(SessionBus&& other) noexcept;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    SessionBus& operator=(SessionBus&&) = delete;

    const std::string& address() const { return address_; }
    pid_t pid() const { return pid_; }

private:
    SessionBus(pid_t pid, std::string address) : pid_(pid), address_(std::move(address)) {}
    pid_t pid_;
    std::string address_;
};

} // namespace tavro::bench
