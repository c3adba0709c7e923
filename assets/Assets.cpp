#include "assets/Assets.h"

#include <QtCore/qglobal.h>

// Qt's resource initialiser is declared where it is used, so it is used outside the project's
// namespace.
static void initPictures() {
    // The resource lives in a static library, so its initialiser is not run by itself.
    Q_INIT_RESOURCE(pictures);
}

namespace tarvi {

void initAssets() {
    initPictures();
}

} // namespace tarvi
