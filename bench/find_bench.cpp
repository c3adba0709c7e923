// Measures the search: a book of recipients under 1,000 senders, the index built from it
// (time and memory), and the matches of every keystroke while a surname, a street and an
// index are typed; then the look for another holder of a postal identifier, as the recipient
// form and the assignment of a range make it, beside a reading of the whole file.
//
//   build/bench/find_bench [recipients, default 1000000] [--server]

#include "BenchMeasure.h"
#include "SilentReporter.h"
#include "book/FindIndex.h"
#include "cli/DataTransfer.h"
#include "printing/AllocatorSettings.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/BenchStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarvi;
using tarvi::bench::peakRssMb;

namespace {

// Recipient i combines these tables by different divisions, so names, streets and cities repeat at
// different periods. For example, i = 25 gives "Соколову Петру", "ул. Гагарина", "г. Москва".
const char* const kSurnames[] = {"Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов",
                                 "Попов",   "Васильев", "Соколов", "Михайлов", "Новиков",
                                 "Фёдоров", "Морозов",  "Волков",  "Алексеев", "Лебедев",
                                 "Семёнов", "Егоров",   "Павлов"};
const char* const kNames[] = {"Ивану",  "Петру",   "Сергею", "Алексею",
                              "Андрею", "Дмитрию", "Николаю"};
const char* const kStreets[] = {"ул. Ленина", "ул. Садовая",   "пр. Мира",     "ул. Гагарина",
                                "Лесная ул.", "ул. Советская", "ул. Школьная", "Набережная ул."};
const char* const kCities[] = {
    "г. Москва",      "г. Санкт-Петербург", "г. Екатеринбург", "г. Казань",
    "г. Новосибирск", "г. Самара",          "г. Омск",         "г. Тверь"};

// "614000" followed by the recipient number padded to eight digits: recipient 42 gets
// "61400000000042", so each recipient's identifier differs.
QString identifierOf(int recipient) {
    return QStringLiteral("614000%1").arg(recipient, 8, 10, QLatin1Char('0'));
}

// How the holder was found before the index: every recipient read and compared.
int holdersByReading(const StoreAddress& store, const QString& identifier) {
    // Reads the recipients in pages of 1000 by position and counts those whose trimmed identifier
    // equals `identifier`; the result is -1 when a page cannot be read.
    bench::SilentReporter reporter;
    DataFiles files(store, reporter);
    FileAccess& komu = files.komu();
    komu.open();
    Record r(komuLayout());
    int found = 0;
    std::int64_t after = 0;
    for (;;) {
        std::vector<StoredRecord> rows;
        if (komu.readPositionPage(after, 1000, rows) != FileStatus::Ok)
            return -1;
        for (const StoredRecord& row : rows) {
            r.setImage(row.image);
            // The comparison adds 1 for a match and 0 otherwise.
            found += r.text(kom::IDENTIF).trimmed() == identifier;
        }
        // A page shorter than 1000 is the last; when the count is an exact multiple of 1000, one
        // more read returns an empty page and ends the loop.
        if (rows.size() < 1000)
            return found;
        // The next page starts after the position of the last record read.
        after = rows.back().position;
    }
}

// Writes 1000 senders, then recipients spread over them: recipient i belongs to sender i % 1000 +
// 1, so recipient 1000 goes to sender 1.
void writeInput(const QString& path, int recipients) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int s = 1; s <= 1000; ++s)
        f.write(QStringLiteral(
                    "{\"file\":\"OTKOGO\",\"OTK:ID\":%1,\"OTK:OTKOGO1\":\"ООО Отправитель %1\"}\n")
                    .arg(s)
                    .toUtf8());
    // Each arg() fills the lowest placeholder still left, and the three-string call fills %3, %4
    // and %5 together, so the order of the calls below follows the numbers in the text.
    for (int i = 1; i <= recipients; ++i)
        f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":%1,\"KOM:ID\":%2,"
                               "\"KOM:KOMU1\":\"%3у %4\",\"KOM:KUDA1\":\"%5, д. %6, кв. %7\","
                               "\"KOM:KUDA2\":\"%8\",\"KOM:INDEX2\":%9,\"KOM:SOTTLF\":\"+7 9%10\","
                               "\"KOM:IDENTIF\":\"%11\"}\n")
                    .arg(i % 1000 + 1)
                    .arg(i)
                    .arg(QString::fromUtf8(kSurnames[i % 18]),
                         QString::fromUtf8(kNames[(i / 18) % 7]),
                         QString::fromUtf8(kStreets[(i / 7) % 8]))
                    .arg(i % 150 + 1)
                    .arg(i % 300 + 1)
                    .arg(QString::fromUtf8(kCities[(i / 3) % 8]))
                    .arg(100000 + (i * 7919) % 900000)
                    .arg(100000000 + i)
                    .arg(identifierOf(i))
                    .toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    useProgramAllocatorSettings();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool onServer = args.contains(QStringLiteral("--server"));
    // The first argument is the count unless it is --server, so the flag may come first or second.
    const int recipients =
        args.size() > 1 && args[1] != QStringLiteral("--server") ? args[1].toInt() : 1000000;

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("book.jsonl"));
    writeInput(input, recipients);
    // Without a usable store the benchmark ends with exit code 1.
    const auto chosen = benchStore(dir.path(), onServer);
    if (!chosen)
        return 1;
    const StoreAddress& store = *chosen;
    QString error;
    if (datatransfer::importRecords(store, input, {}, error) != 0) {
        std::fprintf(stderr, "import failed: %s\n", qUtf8Printable(error));
        return 1;
    }
    QFile::remove(input);
    // The server's own clean-up after a bulk import would otherwise share the two cores with
    // the search: measure the search, not the autovacuum.
    if (onServer)
        ThrowawayServer::instance().run(QStringLiteral("VACUUM ANALYZE"));
    // Taken after the import, so the peak printed after building shows what the index added on
    // top.
    const long rssBefore = peakRssMb();

    FindIndex index(store);
    QElapsedTimer timer;
    timer.start();
    if (!index.build({}, error)) {
        std::fprintf(stderr, "index failed: %s\n", qUtf8Printable(error));
        return 1;
    }
    const double buildS = timer.nsecsElapsed() / 1e9;
    std::printf("%s, %d recipients under 1000 senders: index ready in %.2f s, %zu records, "
                "index %.0f MB, peak RSS %ld MB (%ld MB before building)\n",
                onServer ? "server" : "files", recipients, buildS, index.records(),
                index.memoryBytes() / 1048576.0, peakRssMb(), rssBefore);

    // Each word is typed one character at a time, and every prefix is timed with the refresh that
    // goes before a search; the number in parentheses is r.total.
    for (const char* word : {"Семёнов", "Набережная", "614", "+7 9100"}) {
        const QString typed = QString::fromUtf8(word);
        std::printf("  typing \"%s\":", word);
        // size() counts UTF-16 units; each Cyrillic letter is one unit, so "Семёнов" gives seven
        // timings.
        for (int n = 1; n <= typed.size(); ++n) {
            timer.restart();
            index.refresh(error); // the change check made before every search
            const FindIndex::Result r = index.find(typed.left(n), 200);
            std::printf(" %.1f ms (%lld)", timer.nsecsElapsed() / 1e6,
                        static_cast<long long>(r.total));
        }
        std::printf("\n");
    }

    // The middle recipient's identifier; with 1000000 recipients this is recipient 500000,
    // "61400000500000".
    const QString held = identifierOf(recipients / 2);
    constexpr int kLooks = 100;
    std::vector<RecipientKey> holders;
    timer.restart();
    // Each of the 100 looks must find exactly one holder; the time printed is the average per
    // look.
    for (int n = 0; n < kLooks; ++n)
        if (!index.refresh(error) || !index.identifierHolders(held, holders, error) ||
            holders.size() != 1) {
            std::fprintf(stderr, "identifier look failed: %s\n", qUtf8Printable(error));
            return 1;
        }
    std::printf("  another holder of an identifier, through the index: %.2f ms a look\n",
                timer.nsecsElapsed() / 1e6 / kLooks);
    timer.restart();
    // Processor time is taken beside wall time, so the printout shows how much of the reading was
    // computing.
    const double processorBefore = bench::processorSeconds();
    if (holdersByReading(store, held) != 1) {
        std::fprintf(stderr, "reading the recipients failed\n");
        return 1;
    }
    std::printf("  the same, reading every recipient: %.2f s (processor %.2f s)\n",
                timer.nsecsElapsed() / 1e9, bench::processorSeconds() - processorBefore);
    return 0;
}
