// Kubrano: a falling-block puzzle game against a computer opponent.

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <cstdio>

#include "main/main_window.h"
#include "platform/stop_signals.h"

namespace {

// With KUBRANO_REPORT_SHOWN set, the moment the main window first paints is written to stderr
// as milliseconds since the epoch, so that scripts/measure.sh can time the start-up from outside.
class ShownReporter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "kubrano: shown %lld\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            watched->removeEventFilter(this);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kubrano"));
    // The main window makes the game window and the key dialog once its settings are read.
    kubrano::frontend::MainWindow window;
    ShownReporter reporter;
    if (qEnvironmentVariableIsSet("KUBRANO_REPORT_SHOWN")) window.installEventFilter(&reporter);
    window.show();
    // Being told to stop ends the program as Exit does, with the settings saved.
    kubrano::platform::StopSignals stop_signals([&window](int) { window.close(); });
    return QApplication::exec();
}
