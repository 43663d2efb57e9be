#include <QCoreApplication>

#include "convert.h"
#include "file_io.h"
#include "picture_file.h"

int main(int argc, char* argv[]) {
    // No GUI application: the converter runs where there is no display.
    const QCoreApplication app(argc, argv);
    tilbex::TreatFileSizeLimitAsWriteError();
    tilbex::QuietPictureDecoders();
    return tilbex::RunConverter(QCoreApplication::arguments());
}
