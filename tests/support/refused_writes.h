#pragma once
// Makes the system refuse writes into one folder for a test's duration. A read-only folder is
// enough for an ordinary user; root writes there anyway, so for root the file size limit is
// also set to zero, which makes every write to a file fail (SIGXFSZ ignored, EFBIG returned).

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace kubrano::testing {

class RefusedWrites {
  public:
    explicit RefusedWrites(QString folder) : folder_(std::move(folder)) {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
        if (geteuid() == 0) {
            previous_handler_ = signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previous_limit_);
            rlimit none = previous_limit_;
            none.rlim_cur = 0;
            limited_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
        }
    }
    ~RefusedWrites() {
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &previous_limit_);
            signal(SIGXFSZ, previous_handler_);
        }
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

  private:
    QString folder_;
    rlimit previous_limit_{};
    sighandler_t previous_handler_ = SIG_DFL;
    bool limited_ = false;
};

}  // namespace kubrano::testing
