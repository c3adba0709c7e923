/*
 * Picks the address a layout is previewed with and builds the three printed pieces from it.
 * current() looks for the pair in the global print target through a recipient selection over the
 * KOMU relation. It falls back to a fixed made-up pair when either number is zero, the relation
 * cannot be opened or the pair is not found. piecesFor() builds the envelope and both sides of
 * form 119 from one layout record. Each call starts from empty digit cells and default front and
 * back states.
 */
#include "layouts/SampleAddress.h"

#include "printing/CurrentLayout.h"
#include "printing/EnvelopeReport.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/RecipientSelection.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "ui/context/Globals.h"

namespace tarvi {

namespace {

SampleAddress madeUp() {
    // Blank KOMU and OTKOGO records with only the fields below filled in; the trailing true marks
    // the result as a sample.
    SampleAddress a{Record(komuLayout()), Record(otkogoLayout()), true};
    a.sender.setText(otk::OTKOGO1, QStringLiteral("ООО «Ромашка»"));
    a.sender.setText(otk::OTKUDA1, QStringLiteral("ул. Малышева, д. 36, оф. 512"));
    a.sender.setText(otk::OTKUDA3, QStringLiteral("г. Екатеринбург"));
    a.sender.setNumber(otk::INDEX1, 620014);
    a.recipient.setText(kom::KOMU1, QStringLiteral("Петрову Петру Петровичу"));
    a.recipient.setText(kom::KUDA1, QStringLiteral("ул. Ленина, д. 5, кв. 12"));
    a.recipient.setText(kom::KUDA3, QStringLiteral("г. Пермь"));
    a.recipient.setText(kom::KUDA4, QStringLiteral("Россия"));
    a.recipient.setNumber(kom::INDEX2, 614000);
    a.recipient.setNumber(kom::TIP, 2);
    a.recipient.setNumber(kom::VID, 1);
    a.recipient.setNumber(kom::KAKOE, 1);
    return a;
}

} // namespace

SampleAddress SampleAddress::current(DataFiles& files) {
    const Globals& g = globals();
    const PrintTarget& target = g.printTarget;
    // A zero sender or recipient means nothing is chosen for printing. The relation is not closed
    // on this path because it was never opened.
    if (target.sender() == 0 || target.recipient() == 0 || !files.komuRelation().open())
        return madeUp();
    RecipientSelection selection =
        RecipientSelection::pair(files, target.sender(), target.recipient());
    // Starts as the made-up pair, so a pair the selection does not find still yields a sample
    // address.
    SampleAddress found = madeUp();
    if (selection.next())
        found = {files.komu().buffer(), files.otkogo().buffer(), false};
    files.komuRelation().close();
    return found;
}

std::vector<Page> piecesFor(const Record& layoutRecord, const SampleAddress& address) {
    const PrintLayout layout(layoutRecord);
    DigitCells cells = kEmptyCells;
    notification::FrontState front;
    notification::BackState back;
    return {envelope::buildPage(address.recipient, address.sender, layout, cells),
            notification::buildFront(address.recipient, address.sender, layout, front),
            notification::buildBack(address.recipient, layout, back)};
}

} // namespace tarvi
