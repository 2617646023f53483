/*
 * Starts the Qt application, names it, and runs the program with the data folder found from the
 * executable's folder and build-time settings.
 */
#include <QApplication>

#include "common/ProgramFolder.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glidara");
    return glidara::runProgram(
        glidara::deliveredDataFolder(QCoreApplication::applicationDirPath().toStdString(),
                                     GLIDARA_DATA_FROM_BIN, GLIDARA_DATA_DIR));
}
