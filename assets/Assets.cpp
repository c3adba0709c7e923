#include "assets/Assets.h"

#include <QtCore/qglobal.h>

void initAssets() {
    // The resource lives in a static library, so its initialiser is not run by itself.
    Q_INIT_RESOURCE(pictures);
}
