// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the system refuse writes for a test's duration, without mount privileges.
//   FileSizeLimit  a full disk: no file of the process may grow beyond a number of bytes
//                  (SIGXFSZ ignored, so writes past the limit return EFBIG or come up short).
//   RefusedWrites  a read-only folder. That is enough for an ordinary user; root writes there
//                  anyway, so for root every write to a file fails as well.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <optional>

namespace kubrano::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_limit_);
        rlimit limited = previous_limit_;
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        if (active_) setrlimit(RLIMIT_FSIZE, &previous_limit_);
        signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

  private:
    rlimit previous_limit_{};
    sighandler_t previous_handler_ = SIG_DFL;
    bool active_ = false;
};

class RefusedWrites {
  public:
    explicit RefusedWrites(QString folder) : folder_(std::move(folder)) {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
        if (geteuid() == 0) no_growth_.emplace(0);
    }
    ~RefusedWrites() {
        no_growth_.reset();
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

  private:
    QString folder_;
    std::optional<FileSizeLimit> no_growth_;
};

}  // namespace kubrano::testing
