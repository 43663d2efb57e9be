#include <QCoreApplication>

#include "convert.h"

int main(int argc, char* argv[]) {
    // No GUI application: the converter runs where there is no display.
    const QCoreApplication app(argc, argv);
    return tilbex::RunConverter(QCoreApplication::arguments());
}
