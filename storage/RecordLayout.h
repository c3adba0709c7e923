#pragma once

#include "storage/Field.h"

#include <QString>
#include <vector>

namespace tarvi {

// A single-component key: ascending, duplicates allowed, zero values left out.
struct KeyDef {
    QString name;        // "OTK:K1"
    QString description; // used in messages: "По индексу отправителя"
    const Field* component;
    bool automatic; // numbered automatically (highest + 1)
};

// Everything the store needs to know about one of the three files.
struct RecordLayout {
    QString label;       // "OTKOGO": also the file's base name
    QString messageName; // "otkogo": the name in messages
    int size;            // record image size in bytes
    bool encrypted;
    std::vector<const Field*> fields; // in record order
    std::vector<KeyDef> keys;         // in the order the access object adds them

    const Field* field(std::string_view name) const;
    QString fileName() const { return label + QStringLiteral(".DAT"); }
};

} // namespace tarvi
