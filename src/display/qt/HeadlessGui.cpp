#include "display/qt/HeadlessGui.h"

#include <QGuiApplication>
#include <cstdio>

namespace glidara {

namespace {

QtMessageHandler qtHandler = nullptr;

// Without a session (cron, a shell over ssh) Qt complains that XDG_RUNTIME_DIR is not set and
// picks a folder of its own, which is all the picture needs: the user is not told about it.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("XDG_RUNTIME_DIR"))) {
        return;
    }
    if (qtHandler != nullptr) {
        qtHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void ensureHeadlessGui() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qtHandler = qInstallMessageHandler(quietHandler);
    static int argc = 1;
    static char name[] = "glidara";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace glidara
