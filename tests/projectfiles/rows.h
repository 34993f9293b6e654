#pragma once

#include "automation/dictionary.h"

#include <initializer_list>
#include <memory>
#include <utility>

// A field-map row holding the entries in the order given.
inline std::shared_ptr<automation::Dictionary>
fieldRow(std::initializer_list<std::pair<QString, automation::Variant>> entries)
{
    auto row = automation::Dictionary::create();
    for (const auto &[key, value] : entries)
        row->setValue(key, value);
    return row;
}

// Key by key, value and kind alike (Variant's strict equality), in the same order.
inline bool sameRow(const automation::Dictionary &a, const automation::Dictionary &b)
{
    if (a.keys() != b.keys())
        return false;
    for (const QString &key : a.keys()) {
        if (!(a.value(key) == b.value(key)))
            return false;
    }
    return true;
}
