#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvi {

// Postal identifiers of registered items: 14 digits for a domestic item (the office's index,
// the month, a serial number and a check digit), or the international form of two letters,
// eight serial digits, a check digit and the issuing country's two letters.
namespace postalid {

enum class Form { None, Domestic, International, Malformed };

Form formOf(QStringView id);

// The check digit of eight serial digits of an international identifier.
int internationalCheckDigit(QStringView serial);
// The check digit of a domestic identifier from its first 13 digits.
int domesticCheckDigit(QStringView first13);

// What is wrong with an identifier as typed, for a warning under its entry; empty when
// nothing is (an empty identifier included). Never a reason to refuse the record.
QString warning(QStringView id);

// The identifiers of `count` items from `first` on: consecutive serial numbers, each with its
// check digit. `error` says why there are none: a malformed first identifier, one whose
// check digit does not agree, or a range that runs past its last serial number.
struct Range {
    QStringList ids;
    QString error;
    int fault = -1; // with an error: where in `first` it lies, for the cursor
};
Range consecutive(QStringView first, int count);

} // namespace postalid

} // namespace tarvi
