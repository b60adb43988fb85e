// Determ_Oracle.h: whether an expression with counters is deterministic, decided from its
// meaning, for comparing the determinism tests with the truth on random expressions.
//
// An expression is deterministic when, reading any word of its language from left to right, each
// next symbol can be matched by one position only: no two words u x v and u y w of the marked
// language (each symbol occurrence carrying its position) with x and y different positions of the
// same symbol. Counters do not add positions: every copy of a counted part keeps the positions of
// the part (weak determinism of expressions with counting).
//
// The oracle builds a Thompson automaton over positions from the tree, with counted parts copied
// out (e[m,n]: m copies, then n - m nested optional copies, or a starred copy when unbounded; an
// upper bound 0 gives the empty word when m = 0 and the empty language otherwise; n below m gives
// m copies), determinizes it over positions and looks, in every reachable state, at the positions
// that lead to a state from which a word can still end: two of them with one symbol is a conflict.
// Parts that no word passes through ('#') are so ignored. It gives up (answers -1) past a number
// of states; small expressions stay far below.
#ifndef ZELKORA_TESTS_CHECKER_DETERM_ORACLE_H
#define ZELKORA_TESTS_CHECKER_DETERM_ORACLE_H

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "checker/RegExp_Checker.h"

namespace determ_oracle {

class Oracle {
 public:
  // 1 deterministic, 0 not, -1 too large to decide within nMaxStates subset states.
  int Decide(Tree_Node* root, int nMaxStates = 20000) {
    m_eps.clear();
    m_moves.clear();
    m_symbol.clear();
    auto frag = Build(root);
    m_final = frag.second;
    MarkLive();
    std::map<std::vector<int>, int> seen;
    std::vector<std::vector<int>> work;
    std::vector<int> start = Closure({frag.first});
    if (!AnyLive(start)) return 1;  // the empty language
    seen[start] = 0;
    work.push_back(start);
    while (!work.empty()) {
      std::vector<int> set = std::move(work.back());
      work.pop_back();
      std::map<int, std::vector<int>> byPos;
      for (int s : set)
        for (auto& move : m_moves[s]) byPos[move.first].push_back(move.second);
      std::map<char, int> liveOfSymbol;
      for (auto& entry : byPos) {
        std::vector<int> next = Closure(entry.second);
        if (!AnyLive(next)) continue;
        if (++liveOfSymbol[m_symbol[entry.first]] > 1) return 0;
        if (seen.count(next)) continue;
        if (static_cast<int>(seen.size()) >= nMaxStates) return -1;
        seen[next] = static_cast<int>(seen.size());
        work.push_back(std::move(next));
      }
    }
    return 1;
  }

 private:
  typedef std::pair<int, int> Frag;  // entry and exit state

  int NewState() {
    m_eps.emplace_back();
    m_moves.emplace_back();
    return static_cast<int>(m_eps.size()) - 1;
  }
  void Eps(int from, int to) { m_eps[from].push_back(to); }

  Frag Empty(bool bWord) {
    int s = NewState(), t = NewState();
    if (bWord) Eps(s, t);
    return {s, t};
  }
  Frag Concat(Frag a, Frag b) {
    Eps(a.second, b.first);
    return {a.first, b.second};
  }
  Frag Optional(Frag a) {
    int s = NewState(), t = NewState();
    Eps(s, a.first);
    Eps(a.second, t);
    Eps(s, t);
    return {s, t};
  }
  Frag Star(Frag a) {
    Frag f = Optional(a);
    Eps(a.second, a.first);
    return f;
  }

  Frag Build(Tree_Node* node) {
    Node_Info* info = node->pInfo;
    if (!info->bIsOp) {
      if (info->cSymbol == '~') return Empty(true);
      if (info->cSymbol == '#' || info->nPos <= 0) return Empty(false);
      int s = NewState(), t = NewState();
      m_moves[s].push_back({info->nPos, t});
      m_symbol[info->nPos] = info->cSymbol;
      return {s, t};
    }
    switch (info->cSymbol) {
      case '+': {
        Frag l = Build(node->pLeft), r = Build(node->pRight);
        int s = NewState(), t = NewState();
        Eps(s, l.first);
        Eps(s, r.first);
        Eps(l.second, t);
        Eps(r.second, t);
        return {s, t};
      }
      case '@': {
        Frag l = Build(node->pLeft);
        return Concat(l, Build(node->pRight));
      }
      case '*':
        return Star(Build(node->pLeft));
      case '?':
        return Optional(Build(node->pLeft));
      case '!': {
        Frag b = Build(node->pLeft);
        Eps(b.second, b.first);
        return b;
      }
      default: {  // counter
        double m = info->dMin, n = info->dMax;
        if (n >= 0 && n < 0.01) return Empty(m < 0.01);
        Frag f = Empty(true);
        int nCopies = static_cast<int>(m + 0.5);
        for (int i = 0; i < nCopies; ++i) f = Concat(f, Build(node->pLeft));
        if (n < 0) return Concat(f, Star(Build(node->pLeft)));
        int nOptional = static_cast<int>(n + 0.5) - nCopies;
        if (nOptional <= 0) return f;
        // (e(e(...)?)?)? : at most nOptional further copies
        Frag tail = Optional(Build(node->pLeft));
        for (int i = 1; i < nOptional; ++i) tail = Optional(Concat(Build(node->pLeft), tail));
        return Concat(f, tail);
      }
    }
  }

  std::vector<int> Closure(std::vector<int> states) {
    std::vector<char> in(m_eps.size(), 0);
    std::vector<int> stack;
    std::vector<int> out;
    for (int s : states)
      if (!in[s]) {
        in[s] = 1;
        stack.push_back(s);
      }
    while (!stack.empty()) {
      int s = stack.back();
      stack.pop_back();
      out.push_back(s);
      for (int t : m_eps[s])
        if (!in[t]) {
          in[t] = 1;
          stack.push_back(t);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // m_live[s]: a word can end from s.
  void MarkLive() {
    std::vector<std::vector<int>> back(m_eps.size());
    for (std::size_t s = 0; s < m_eps.size(); ++s) {
      for (int t : m_eps[s]) back[t].push_back(static_cast<int>(s));
      for (auto& move : m_moves[s]) back[move.second].push_back(static_cast<int>(s));
    }
    m_live.assign(m_eps.size(), 0);
    std::vector<int> stack = {m_final};
    m_live[m_final] = 1;
    while (!stack.empty()) {
      int s = stack.back();
      stack.pop_back();
      for (int p : back[s])
        if (!m_live[p]) {
          m_live[p] = 1;
          stack.push_back(p);
        }
    }
  }

  bool AnyLive(const std::vector<int>& set) const {
    for (int s : set)
      if (m_live[s]) return true;
    return false;
  }

  std::vector<std::vector<int>> m_eps;
  std::vector<std::vector<std::pair<int, int>>> m_moves;  // (position, target)
  std::map<int, char> m_symbol;
  std::vector<char> m_live;
  int m_final = 0;
};

}  // namespace determ_oracle

#endif
