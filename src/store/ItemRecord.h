#pragma once

#include "Timestamp.h"

#include <QString>
#include <QVarLengthArray>
#include <vector>

// One label/value line of an item.
struct LabeledField
{
    QString m_strLabel;
    QString m_strValue; // scrambled in the data file

    bool operator==(const LabeledField&) const = default;
};

// An item's label/value lines. An item has five unless edited otherwise; they are kept inside
// the record, so that reading a file makes no allocation per item for its lines.
using FieldList = QVarLengthArray<LabeledField, 5>;

// The index of the item of the store as last loaded or saved that an item continues, kept or
// edited, or -1 for an item added or duplicated since: a merge with the file another machine
// saved tells by it what this side changed. It tells where an item came from, not what it
// holds, so it takes no part in comparing items.
struct BaseItemIndex
{
    qint32 n = -1;
    BaseItemIndex& operator=(int nIndex)
    {
        n = nIndex;
        return *this;
    }
    operator int() const { return n; }
    bool operator==(const BaseItemIndex&) const { return true; }
};

// One item. A plain value: copying it copies every member, flags and fields included.
struct ItemRecord
{
    qint32 m_bDeleted = 0; // in memory only: marked deleted until the next save purges it
    qint32 m_bFound = 0;   // in memory only: matched the last find
    QString m_strCategory; // the category's name, matched exactly
    QString m_strSummary;
    qint32 m_bHasNextDue = 0;
    // In memory only (it fills the room before the next due date): where the item came from.
    BaseItemIndex m_nBaseItem;
    Timestamp m_tNextDue = 0;
    FieldList m_fields;
    Timestamp m_tCreated = 0;
    QString m_strDescription;

    // True when the keyword, already folded with FoldKeyword, occurs in the folded summary,
    // description or one of the field values. Labels, category and dates are not searched.
    bool MatchesKeyword(const QString& strFoldedKeyword) const;

    bool operator==(const ItemRecord&) const = default;
};

// Folds a-z to A-Z and leaves every other unit as it is.
QString FoldKeyword(const QString& text);
