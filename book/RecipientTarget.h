#pragma once

#include "storage/Field.h"

#include <QString>
#include <optional>
#include <vector>

namespace tarvi {

// What a column of a table fills in a recipient. The name, the address, the comment and the
// marks have several lines: the columns mapped to one of them fill its lines in column order.
enum class RecipientTarget {
    None,
    Name,
    Address,
    Index,
    Mobile,
    WorkPhone,
    Fax,
    AccountsPhone,
    Email,
    Comment,
    Identifier,
    Marks,
};

struct TargetInfo {
    RecipientTarget target;
    QString commandName; // for --map: "KOMU", "KUDA", "INDEX2" …
    QString title;       // for the clerk: "Кому", "Куда" …
    std::vector<const Field*> lines;
};

// Every target, None first, in the order the clerk sees them.
const std::vector<TargetInfo>& recipientTargets();
const TargetInfo& targetInfo(RecipientTarget target);
// The target named on the command line (any case; "-" or NONE for nothing).
std::optional<RecipientTarget> targetNamed(const QString& commandName);
// The target a column heading stands for (any case, ё = е, spaces and punctuation ignored),
// or nothing when the heading is not one the program knows.
std::optional<RecipientTarget> targetOfHeader(const QString& header);
// A heading as headings are compared: lower case, ё as е, letters and digits only, so that
// "Населённый пункт:" and "населенный пункт" are one.
QString normalisedHeader(const QString& header);
// A field's name for the clerk: "Кому, строка 1", "Индекс".
QString fieldTitle(const Field& field);

} // namespace tarvi
