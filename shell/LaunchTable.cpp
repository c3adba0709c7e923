/*
 * Binds each procedure the frame can start to a factory that builds its window on the context
 * handed to it. Each accessor keeps one function-local static Procedure, made at its first call
 * and returned by reference, so a caller may keep the reference for as long as the program runs.
 * The two ZAST records share the name and the factory and differ only in the stack size they
 * record.
 */
#include "shell/LaunchTable.h"

#include "addressbook/BrowseTree.h"
#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "layouts/LayoutBrowse.h"
#include "shell/SplashWindow.h"
#include "ui/context/Context.h"

namespace tarvi {

namespace {
// The workspace is not used here: a SplashWindow is built from the context alone.
ProcedureWindow* makeSplash(std::unique_ptr<Context> context, Workspace&) {
    return new SplashWindow(std::move(context));
}

ProcedureWindow* makeBrowse(std::unique_ptr<Context> context, Workspace& workspace) {
    return new SenderRecipientBrowse(std::move(context), workspace);
}

ProcedureWindow* makeTree(std::unique_ptr<Context> context, Workspace& workspace) {
    return new BrowseTree(std::move(context), workspace);
}

ProcedureWindow* makeLayoutBrowse(std::unique_ptr<Context> context, Workspace& workspace) {
    return new LayoutBrowse(std::move(context), workspace);
}

ProcedureWindow* makeTableWizard(std::unique_ptr<Context> context, Workspace& workspace) {
    return new TableWizard(std::move(context), workspace);
}

ProcedureWindow* makeEnvelopeBrowse(std::unique_ptr<Context> context, Workspace& workspace) {
    return new EnvelopeBrowse(std::move(context), workspace);
}
} // namespace

namespace procedures {

const Procedure& browseOtkogo1() {
    static const Procedure p{QStringLiteral("BROWSEOTKOGO1"), 50000, makeBrowse};
    return p;
}
const Procedure& browseOtkogo11() {
    static const Procedure p{QStringLiteral("BROWSEOTKOGO11"), 50000, makeEnvelopeBrowse};
    return p;
}
const Procedure& browseTree() {
    static const Procedure p{QStringLiteral("BROWSETREE"), 25000, makeTree};
    return p;
}
const Procedure& browseLast() {
    static const Procedure p{QStringLiteral("BROWSELAST"), 25000, makeLayoutBrowse};
    return p;
}
const Procedure& loadTable() {
    static const Procedure p{QStringLiteral("LOADTABLE"), 0, makeTableWizard};
    return p;
}
const Procedure& aboutWindow() {
    // The menu's ZAST records 25000 and the start's records 0; a caller picks one by which
    // accessor it calls.
    static const Procedure p{QStringLiteral("ZAST"), 25000, makeSplash};
    return p;
}
const Procedure& splashWindow() {
    static const Procedure p{QStringLiteral("ZAST"), 0, makeSplash};
    return p;
}

} // namespace procedures

} // namespace tarvi
