#include "book/RecipientTarget.h"

#include "storage/Schema.h"

#include <QHash>

namespace tarvi {

namespace {

// The headings, written as normalisedHeader() leaves them.
const QHash<QString, RecipientTarget>& knownHeaders() {
    static const QHash<QString, RecipientTarget> headers = [] {
        QHash<QString, RecipientTarget> h;
        const auto add = [&h](RecipientTarget target,
                              std::initializer_list<const char16_t*> names) {
            for (const char16_t* name : names)
                h.insert(QString::fromUtf16(name), target);
        };
        add(RecipientTarget::Name,
            {u"кому", u"фио", u"получатель", u"организация", u"адресат", u"наименование",
             u"названиеорганизации", u"имя", u"наименованиеполучателя", u"фамилияимяотчество"});
        add(RecipientTarget::Address,
            {u"адрес", u"улица", u"город", u"населенныйпункт", u"район", u"область", u"край",
             u"республика", u"регион", u"куда", u"адресполучателя", u"адресдоставки", u"улицадом",
             u"поселок", u"село", u"деревня"});
        add(RecipientTarget::Index,
            {u"индекс", u"почтовыйиндекс", u"индексполучателя", u"индексназначения"});
        add(RecipientTarget::Mobile, {u"сотовый", u"мобильный", u"сотовыйтелефон",
                                      u"мобильныйтелефон", u"телефонсотовый", u"телефонмобильный"});
        add(RecipientTarget::WorkPhone, {u"телефон", u"тел", u"рабочийтелефон", u"телефонрабочий"});
        add(RecipientTarget::Fax, {u"факс", u"телефонфакс"});
        add(RecipientTarget::AccountsPhone,
            {u"бухгалтерия", u"телефонбухгалтерии", u"телефонбухгалтерия"});
        add(RecipientTarget::Email, {u"email", u"эмейл", u"почта", u"электроннаяпочта", u"элпочта",
                                     u"mail", u"почтаэлектронная"});
        add(RecipientTarget::Comment, {u"комментарий", u"примечание", u"комментарии"});
        add(RecipientTarget::Identifier, {u"почтовыйидентификатор", u"идентификатор", u"шпи",
                                          u"трекномер", u"почтовоеотправление"});
        add(RecipientTarget::Marks, {u"отметки", u"дополнительныеотметки", u"отметкиотправителя"});
        return h;
    }();
    return headers;
}

} // namespace

QString normalisedHeader(const QString& header) {
    QString out;
    out.reserve(header.size());
    for (const QChar c : header.toLower()) {
        if (c == u'ё')
            out.append(u'е');
        else if (c.isLetterOrNumber())
            out.append(c);
    }
    return out;
}

const std::vector<TargetInfo>& recipientTargets() {
    using T = RecipientTarget;
    static const std::vector<TargetInfo> targets = {
        {T::None, QStringLiteral("NONE"), QStringLiteral("(не загружать)"), {}},
        {T::Name, QStringLiteral("KOMU"), QStringLiteral("Кому"), {&kom::KOMU1, &kom::KOMU2}},
        {T::Address,
         QStringLiteral("KUDA"),
         QStringLiteral("Куда (адрес)"),
         {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4}},
        {T::Index, QStringLiteral("INDEX2"), QStringLiteral("Индекс"), {&kom::INDEX2}},
        {T::Mobile, QStringLiteral("SOTTLF"), QStringLiteral("Телефон [сотовый]"), {&kom::SOTTLF}},
        {T::WorkPhone,
         QStringLiteral("RABTLF"),
         QStringLiteral("Телефон [рабочий]"),
         {&kom::RABTLF}},
        {T::Fax, QStringLiteral("FAKS"), QStringLiteral("Телефон [факс]"), {&kom::FAKS}},
        {T::AccountsPhone,
         QStringLiteral("BUHTLF"),
         QStringLiteral("Телефон [бухгалтерия]"),
         {&kom::BUHTLF}},
        {T::Email,
         QStringLiteral("MAIL_ADR"),
         QStringLiteral("Почта [электронная]"),
         {&kom::MAIL_ADR}},
        {T::Comment,
         QStringLiteral("KOMENT"),
         QStringLiteral("Комментарий"),
         {&kom::KOMENT1, &kom::KOMENT2, &kom::KOMENT3}},
        {T::Identifier,
         QStringLiteral("IDENTIF"),
         QStringLiteral("Почтовый идентификатор"),
         {&kom::IDENTIF}},
        {T::Marks,
         QStringLiteral("DOP"),
         QStringLiteral("Отметки отправителя"),
         {&kom::DOP1, &kom::DOP2, &kom::DOP3}},
    };
    return targets;
}

const TargetInfo& targetInfo(RecipientTarget target) {
    for (const TargetInfo& info : recipientTargets())
        if (info.target == target)
            return info;
    return recipientTargets().front();
}

std::optional<RecipientTarget> targetNamed(const QString& commandName) {
    if (commandName.trimmed() == u"-")
        return RecipientTarget::None;
    for (const TargetInfo& info : recipientTargets())
        if (info.commandName.compare(commandName.trimmed(), Qt::CaseInsensitive) == 0)
            return info.target;
    return std::nullopt;
}

std::optional<RecipientTarget> targetOfHeader(const QString& header) {
    const auto it = knownHeaders().constFind(normalisedHeader(header));
    if (it == knownHeaders().constEnd())
        return std::nullopt;
    return *it;
}

QString fieldTitle(const Field& field) {
    for (const TargetInfo& info : recipientTargets())
        for (std::size_t i = 0; i < info.lines.size(); ++i)
            if (info.lines[i] == &field)
                return info.lines.size() == 1
                           ? info.title
                           : QStringLiteral("%1, строка %2").arg(info.title).arg(i + 1);
    return QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
}

} // namespace tarvi
