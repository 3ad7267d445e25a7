#pragma once

// Merging two stores that went apart: the store in memory (mine) with the data file another
// machine saved meanwhile (theirs), against the store both started from (base), and a
// conflict copy that a sync tool put beside the data file into the store.
//
// The data file gives an item no identity, so an item is the same item as another when every
// member the file stores is equal: category, summary, next due flag and date, fields, created
// time and description. The marks kept in memory only (deleted, found) take no part. Equal
// items are counted: two equal items in one store and one in another are one item fewer.

#include "ItemStore.h"

#include <QStringList>

#include <vector>

// Whether two items hold the same stored members (the in-memory marks aside).
bool SameStoredItem(const ItemRecord& a, const ItemRecord& b);

// What the window knows of its items since the store was last loaded or saved (base).
struct MergeProvenance
{
    // One per item of mine, in order: the index of the base item it came from, or -1 for an
    // item added or duplicated since. An item differing from its base item was edited; a base
    // item no item comes from, or whose item is marked deleted, was deleted. Only the first
    // item of mine naming a base item continues it; a further one counts as added.
    std::vector<int> baseOf;
};

struct MergeResult
{
    // The merged items kept twice (mine's and theirs' versions of one item both changed, or
    // mine's edit of an item theirs removed) or kept against a delete (theirs' edit of an item
    // mine deleted), ascending: for the user to review.
    std::vector<int> conflicts;
    // The merged store against theirs, which becomes the new base: each merged item that is
    // or replaces an item of theirs names it; the items mine added name none.
    MergeProvenance provenance;
};

// Whether two stores hold the same stored content: equal items in the same order, the same
// category names, Text Me and security settings. A locked file saved again holds other bytes
// (a new file key each save) for the same content. b's items are *pItemsOfB when given.
bool SameStoredContent(const ItemStore& a, const ItemStore& b,
                       const std::vector<ItemRecord>* pItemsOfB = nullptr);

// The provenance of mine's items against base when nothing else is known of them: each item
// of mine equal to an item of base (counted, in order where they stand in order) came from
// it; every other one was added. For a store that takes base as its new base while keeping its
// own items: what base holds that mine does not then counts as deleted by mine.
MergeProvenance MatchProvenance(const ItemStore& base, const ItemStore& mine);

// Merges, in place of mine's items, category names and settings:
//  - items in theirs' order: an item mine left alone is what theirs holds of it (kept, or gone
//    when theirs removed or edited it); an item mine edited takes its base version's place
//    where theirs holds that version unchanged, and where theirs removed or changed it too
//    both are kept, mine's right after theirs' (or after theirs' items when theirs removed
//    it); an item mine deleted goes where theirs holds its base version (an item marked
//    deleted stays there, marked, to go at the next save), and where theirs changed it
//    theirs' version stays. Items mine added come after theirs' items, in mine's order. A
//    change both made alike (the same edit, the same added item) is kept once.
//  - category names: theirs' order without the names mine removed, then the names mine added.
//  - Text Me settings, and security settings, each as a group: mine's where mine changed any
//    of the group since base, else theirs'.
// Theirs' version of an item it changed is told from an item it added by its created time,
// which an edit keeps; that decides only what is listed as a conflict and where mine's version
// goes, never which items the merge keeps. The found marks of the merged items are cleared.
MergeResult MergeStores(const ItemStore& base, const ItemStore& theirs, ItemStore& mine,
                        const MergeProvenance& provenance);

// The copies of the data file at strDataFile that sync tools made beside it when two machines
// changed it at once, named (for "Quillkeeper.dat"):
//   "Quillkeeper.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.dat" (DEVICE: seven of A-Z, 2-7),
//   "Quillkeeper (conflicted copy YYYY-MM-DD HHMMSS).dat",
//   "Quillkeeper (<anything> conflicted copy YYYY-MM-DD).dat",
// with a real date and time. Regular files only, a link never followed; whole paths, sorted
// by name. A data file reached through a link has its copies beside the file it reaches.
QStringList FindConflictCopies(const QString& strDataFile);

// Whether strName is the name of a conflict copy of a data file named strDataFileName.
bool IsConflictCopyName(const QString& strName, const QString& strDataFileName);

// Adds to store, after its items and in copy's order, the items copy holds that store does
// not (counted; an item marked deleted in store still counts as held), and the category names
// of copy store lacks after its own. Nothing is removed or changed. Returns the indices added.
std::vector<int> MergeTwoWay(ItemStore& store, const ItemStore& copy);
