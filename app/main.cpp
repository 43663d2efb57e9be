#include <QApplication>

#include "app_state.h"
#include "editor.h"
#include "file_io.h"
#include "qt_dialogs.h"

using namespace tilbex;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);  // takes Qt's own options out of the arguments
    TreatFileSizeLimitAsWriteError();
    AppState state;                // empty glyphs, code 0, black paper, white ink
    QtDialogs dialogs;
    const std::unique_ptr<Editor> editor = StartEditor(state, dialogs, QCoreApplication::arguments().mid(1));
    return QApplication::exec();  // 0 when the editor is closed or quit
}
