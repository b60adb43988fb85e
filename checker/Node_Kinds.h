// Node_Kinds.h: the small rules that the checker's walks, the automata and the front end share:
// which characters are symbols, the codes of a conflict, and the reading of set chains and
// returned texts. Each rule is written here once; the rules of a counter have their own home,
// Counter_Rules.h.
#ifndef ZELKORA_CHECKER_NODE_KINDS_H
#define ZELKORA_CHECKER_NODE_KINDS_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "checker/RegExp_Checker.h"

// A symbol of the alphabet: 0-9, a-z, A-Z. '#' and '~' are leaves but no symbols.
inline bool IsSymbolChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The same rule for a wide character of the front end's texts.
inline bool IsSymbolChar(wchar_t c) { return c >= 0 && c < 128 && IsSymbolChar(char(c)); }

// An alphabet index that the 128-entry letter tables of the walks can hold.
inline bool InLetterTable(int nLetter) { return nLetter >= 0 && nLetter < 128; }

// A leaf holding a symbol (not '#' or '~'): a position.
inline bool IsSymbolLeaf(const Node_Info* info) {
  return !info->bIsOp && IsSymbolChar(info->cSymbol);
}

// The codes of a conflict. A test records them in pairs (nKind1, nKind2) in the Diag_Record,
// and the explanation and the report choose their texts by the pair; the values are fixed, as
// both sides read them as numbers. Pairs written: (0,0) and (2,2), (1,0), (2,0) outside an
// iteration, (10,11), (11,10), (4,4), (20,21) inside one; (-1,-1) is a starred part that fails.
enum Conflict_Kind : int {
  kKindUnset = -1,
  kKindFirst = 0,              // First set of an operand
  kKindFollowLast = 1,         // FollowLast set of the left operand of a concatenation
  kKindSkippable = 2,          // (2,2): a nullable left operand lets both First sets start a word;
                               // (2,0): an iterated body's FollowLast set meets its First set
  kKindIterWrap = 4,           // in an iteration, a concatenation whose right operand may vanish:
                               // the left operand's First set is reached again after it
  kKindIterFirst = 10,         // in an iteration, at a union: First set of one operand ...
  kKindIterFollowLast = 11,    // ... meets the FollowLast set of the other
  kKindIterSkippable = 12,     // read with kKindSkippable by the explanation; no test writes it
  kKindConcatFirst = 20,       // in an iteration, at a concatenation: First set of the left
                               // operand ...
  kKindConcatFollowLast = 21,  // ... meets the FollowLast set of the right operand
};

// A set with at least one element (null and a bare sentinel are both empty).
inline bool HasElements(Pos_Set set) { return set != nullptr && set->pNext != nullptr; }

// The first element of a set's chain, or null for an empty set.
inline Node_Info* ChainOf(Pos_Set set) { return set != nullptr ? set->pNext : nullptr; }

// A text that may be missing, read as the empty text.
inline const char* OrEmpty(const char* pszText) { return pszText != nullptr ? pszText : ""; }

// A new malloc'ed copy of a text, for the engines' "the caller frees it" results. Never null: an
// exhausted heap ends the program through CheckedMalloc.
inline char* CopyText(const char* pszText, std::size_t nLen) {
  char* copy = static_cast<char*>(CheckedMalloc(nLen + 1));
  std::memcpy(copy, pszText, nLen);
  copy[nLen] = '\0';
  return copy;
}
inline char* CopyText(const std::string& text) { return CopyText(text.data(), text.size()); }
inline char* CopyText(const char* pszText) { return CopyText(pszText, std::strlen(pszText)); }

// Ownership of the malloc'ed blocks the engines hand back (texts, masks, colour codes): the
// holder frees the block when it goes out of scope.
struct Free_Deleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Malloc_Ptr = std::unique_ptr<T, Free_Deleter>;

#endif
