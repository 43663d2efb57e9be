#include <QCoreApplication>

#include "convert.h"
#include "file_io.h"

int main(int argc, char* argv[]) {
    // No GUI application: the converter runs where there is no display.
    const QCoreApplication app(argc, argv);
    tilbex::TreatFileSizeLimitAsWriteError();
    return tilbex::RunConverter(QCoreApplication::arguments());
}
