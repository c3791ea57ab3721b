// Program entry of the laboratory client: installs the message boxes, reads the
// installation settings, shows the main window and runs the event loop.
#include <QApplication>
#include <memory>

#include "MasterDataFrames.h"
#include "TFMain.h"
#include "XException.h"
#include "XInstallSettings.h"
#include "XMessageBox.h"
#include "XPath.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    XMessageBox::setCurrent(nullptr);
    try {
        XInstallSettings::current();
    } catch (const XException& e) {
        XMessageBox::current().error(e.message());
        return 1;
    }
    MasterDataFrames::registerAll();
    auto mainWindow = std::make_unique<TFMain>(XPath::programFolder());
    mainWindow->show();
    const int code = application.exec();
    mainWindow.reset();
    return code;
}
