#include "ui/context/Globals.h"

namespace tarvi {

Globals& globals() {
    static Globals instance;
    return instance;
}

void resetGlobals() {
    Globals& g = globals();
    g.printTarget.take(0, 0);
    g.batch.clear();
    g.typeface.clear();
    g.typefaceOld.clear();
    g.fontSize = 0;
    g.fontStyle = 0;
    g.fontColor = 0;
    g.charset = 0;
    g.tecData = 0;
    g.tr = 1;
}

} // namespace tarvi
