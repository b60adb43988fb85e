// Determ_Oracle.h: determinism decided from the language, for judging the determinism tests.
//
// An expression is deterministic when, reading any prefix of a word of its language, the next
// symbol can be matched by only one position: for every marked prefix u (a word over positions
// that some marked word of the language starts with), the positions that may come next carry
// distinct symbols. Counters keep their positions in every repetition, so a[1,2][2,2] has one
// position and is deterministic, and positions that no word can use (below '#', or below a
// counter with upper bound 0) never count.
//
// The oracle unfolds the counters of a parsed tree into a position automaton whose states carry
// the position they copy (e[m,n]: m copies of e, then n - m optional copies; e[m,]: m copies and
// a starred one; e[m,n] with 0 < n < m: m copies, as the counter-free printer reads it; e[m,0]: the
// empty word, or no word when m > 0), keeps the states from which a final state is reachable, and
// runs the subset construction over positions, checking each reachable subset. It gives up
// (Unknown) above a few thousand states.
#ifndef ZELKORA_TESTS_CHECKER_DETERM_ORACLE_H
#define ZELKORA_TESTS_CHECKER_DETERM_ORACLE_H

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "checker/RegExp_Checker.h"

namespace determ_oracle {

enum class Verdict { kDeterm, kNotDeterm, kUnknown };

class Marked_Automaton {
 public:
  static constexpr int kMaxStates = 20000;
  static constexpr int kMaxSubsets = 50000;

  Verdict Decide(const Tree_Node* root) {
    label_.assign(1, 0);  // state 0 is the start
    follow_.assign(1, {});
    Fragment whole = Build(root);
    if (bTooLarge_) return Verdict::kUnknown;
    follow_[0] = whole.first;
    std::vector<int> finals = whole.last;
    if (whole.bNullable) finals.push_back(0);
    std::vector<bool> live = CoAccessible(finals);

    std::map<std::vector<int>, int> seen;
    std::deque<std::vector<int>> todo;
    seen[{0}] = 0;
    todo.push_back({0});
    while (!todo.empty()) {
      std::vector<int> subset = todo.front();
      todo.pop_front();
      std::map<int, std::vector<int>> byPosition;  // next position -> states copying it
      for (int q : subset)
        for (int p : follow_[q])
          if (live[p]) byPosition[label_[p]].push_back(p);
      std::map<char, int> positionOfSymbol;
      for (auto& entry : byPosition) {
        char symbol = symbol_[entry.first];
        auto found = positionOfSymbol.find(symbol);
        if (found != positionOfSymbol.end() && found->second != entry.first)
          return Verdict::kNotDeterm;
        positionOfSymbol[symbol] = entry.first;
        std::vector<int>& next = entry.second;
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        if (seen.count(next)) continue;
        if (static_cast<int>(seen.size()) >= kMaxSubsets) return Verdict::kUnknown;
        seen[next] = static_cast<int>(seen.size());
        todo.push_back(next);
      }
    }
    return Verdict::kDeterm;
  }

 private:
  struct Fragment {
    bool bNullable = false;
    std::vector<int> first, last;
  };

  std::vector<int> label_;                // position copied by each state
  std::vector<std::vector<int>> follow_;  // successors of each state
  std::map<int, char> symbol_;            // symbol of each position
  bool bTooLarge_ = false;

  static Fragment EmptyWord() {
    Fragment f;
    f.bNullable = true;
    return f;
  }

  static void Append(std::vector<int>& to, const std::vector<int>& from) {
    to.insert(to.end(), from.begin(), from.end());
  }

  void Link(const std::vector<int>& from, const std::vector<int>& to) {
    for (int x : from) Append(follow_[x], to);
  }

  Fragment Concat(const Fragment& a, const Fragment& b) {
    Link(a.last, b.first);
    Fragment r;
    r.bNullable = a.bNullable && b.bNullable;
    r.first = a.first;
    if (a.bNullable) Append(r.first, b.first);
    r.last = b.last;
    if (b.bNullable) Append(r.last, a.last);
    return r;
  }

  Fragment Star(Fragment a) {
    Link(a.last, a.first);
    a.bNullable = true;
    return a;
  }

  Fragment Build(const Tree_Node* node) {
    if (bTooLarge_ || node == nullptr) return Fragment();
    const Node_Info* info = node->pInfo;
    if (!info->bIsOp) {
      if (info->cSymbol == '~') return EmptyWord();
      if (info->nPos <= 0) return Fragment();  // '#': no word
      if (static_cast<int>(label_.size()) >= kMaxStates) {
        bTooLarge_ = true;
        return Fragment();
      }
      int state = static_cast<int>(label_.size());
      label_.push_back(info->nPos);
      follow_.push_back({});
      symbol_[info->nPos] = info->cSymbol;
      Fragment f;
      f.first = f.last = {state};
      return f;
    }
    switch (info->cSymbol) {
      case '+': {
        Fragment a = Build(node->pLeft);
        Fragment b = Build(node->pRight);
        a.bNullable = a.bNullable || b.bNullable;
        Append(a.first, b.first);
        Append(a.last, b.last);
        return a;
      }
      case '@': {
        Fragment a = Build(node->pLeft);
        Fragment b = Build(node->pRight);
        return Concat(a, b);
      }
      case '*':
        return Star(Build(node->pLeft));
      case '?': {
        Fragment a = Build(node->pLeft);
        a.bNullable = true;
        return a;
      }
      case '!': {
        Fragment a = Build(node->pLeft);
        return Concat(a, Star(Build(node->pLeft)));
      }
      case '[':
        return Counter(node);
      default:
        bTooLarge_ = true;
        return Fragment();
    }
  }

  Fragment Counter(const Tree_Node* node) {
    double m = node->pInfo->dMin;
    double n = node->pInfo->dMax;
    if (m > 50 || n > 50) {
      bTooLarge_ = true;
      return Fragment();
    }
    if (n >= 0.0 && n < 0.01) return m > 0.0 ? Fragment() : EmptyWord();
    Fragment f = EmptyWord();
    for (int i = 0; i < static_cast<int>(m); ++i) f = Concat(f, Build(node->pLeft));
    if (n < 0.0) return Concat(f, Star(Build(node->pLeft)));
    for (int i = static_cast<int>(m); i < static_cast<int>(n); ++i) {
      Fragment optional = Build(node->pLeft);
      optional.bNullable = true;
      f = Concat(f, optional);
    }
    return f;
  }

  std::vector<bool> CoAccessible(const std::vector<int>& finals) {
    std::vector<std::vector<int>> back(label_.size());
    for (std::size_t q = 0; q < follow_.size(); ++q)
      for (int p : follow_[q]) back[p].push_back(static_cast<int>(q));
    std::vector<bool> live(label_.size(), false);
    std::vector<int> stack;
    for (int f : finals)
      if (!live[f]) live[f] = true, stack.push_back(f);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      for (int q : back[p])
        if (!live[q]) live[q] = true, stack.push_back(q);
    }
    return live;
  }
};

inline Verdict Decide(const Tree_Node* root) { return Marked_Automaton().Decide(root); }

}  // namespace determ_oracle

#endif
