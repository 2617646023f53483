#include "ui/QtBrowser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "ui/QtText.h"

namespace glidara {

void QtBrowser::open(const std::string& url) {
    // Without a browser nothing opens, and the program carries on as if it had.
    QDesktopServices::openUrl(QUrl(qs(url)));
}

}  // namespace glidara
