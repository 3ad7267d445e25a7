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

// One item. A plain value: copying it copies every member, flags and fields included.
struct ItemRecord
{
    qint32 m_bDeleted = 0; // in memory only: marked deleted until the next save purges it
    qint32 m_bFound = 0;   // in memory only: matched the last find
    QString m_strCategory; // the category's name, matched exactly
    QString m_strSummary;
    qint32 m_bHasNextDue = 0;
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
