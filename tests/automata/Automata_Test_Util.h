// Automata_Test_Util.h: the road from an expression text to its automata, compact dumps of each
// automaton, and an independent matcher over the syntax tree for cross-checks.
#ifndef ZELKORA_TESTS_AUTOMATA_AUTOMATA_TEST_UTIL_H
#define ZELKORA_TESTS_AUTOMATA_AUTOMATA_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "automata/Glushkov_Automaton.h"
#include "automata/Minimize_DFA.h"
#include "automata/Subset_DFA.h"
#include "checker/RegExp_Checker.h"

namespace automata_test {

// Parses text with its sets, prints it without counters and parses that again, as the language
// tests do. Returns the counter-free text ("<null>" when a step fails).
inline std::string Prepare(RegExp_Checker& ck, const char* text) {
  if (!ck.ParseAndComputeSets(text)) return "<null>";
  char* plain = ck.ExpandToPlainText(ck.m_pRoot);
  ck.ReleaseParse();
  if (!plain) return "<null>";
  std::string copy(plain);
  Tree_Node* root = ck.ParseAndComputeSets(plain);
  std::free(plain);
  return root ? copy : "<null>";
}

// The language tester's road for the answers that depend on the language alone: a parse
// without sets, the nested counter-free text (the written one where the nested text is too long,
// or with bWritten), and a parse with the sets of the Glushkov automaton only. Returns the
// counter-free text ("<null>" when a step fails).
inline std::string PrepareNested(RegExp_Checker& ck, const char* text, bool bWritten = false) {
  if (!ck.ParseExpression(text, 0)) return "<null>";
  char* plain = bWritten ? nullptr : ck.ExpandToNestedText(ck.m_pRoot);
  if (!plain) plain = ck.ExpandToPlainText(ck.m_pRoot);
  ck.ReleaseParse();
  if (!plain) return "<null>";
  std::string copy(plain);
  Tree_Node* root = ck.ParseWithGlushkovSets(plain);
  std::free(plain);
  return root ? copy : "<null>";
}

// Every automaton of one expression. The checker (its own, or a shared one handed in so that
// many expressions need not build many pools) keeps its sets until the object goes. bNested
// takes the tester's road for the language answers: PrepareNested, and the written text with
// the same sets when the automata of the nested one pass their budgets.
struct Chain {
  std::unique_ptr<RegExp_Checker> own;
  RegExp_Checker* ck;
  Glushkov_Automaton g;
  Subset_DFA dfa;
  Minimize_DFA min;
  std::string plain;

  explicit Chain(const char* text, bool bMinimize = true, RegExp_Checker* shared = nullptr,
                 bool bNested = false) {
    if (!shared) own.reset(new RegExp_Checker);
    ck = shared ? shared : own.get();
    plain = bNested ? PrepareNested(*ck, text) : Prepare(*ck, text);
    if (plain == "<null>") return;
    Build(bMinimize);
    if (bNested && (dfa.m_bTooLarge || min.m_bTooLarge)) {
      ck->ReleaseParse();
      plain = PrepareNested(*ck, text, true);
      if (plain != "<null>") Build(bMinimize);
    }
  }
  // The automata of the expression parsed in the checker.
  void Build(bool bMinimize) {
    min.ClearMFA();
    dfa.ClearDFA();
    g.ClearGlushkov();
    g.BuildGlushkov(ck);
    dfa.BuildDFA(&g);
    if (bMinimize) min.Minimize(&dfa);
  }
  ~Chain() {
    min.ClearMFA();
    ck->ReleaseParse();
  }
};

// A random expression over a and b, fully parenthesised, with every operator of the syntax;
// counters have bounds up to nMaxBound (m < nMaxBound, m <= n), or are unbounded, or have the
// upper bound 0; without counters [m,n] when bCounters is false ('!' stays).
inline std::string RandomExpr(std::mt19937& rng, int depth, int nMaxBound = 3,
                              bool bCounters = true) {
  std::uniform_int_distribution<int> pick(0, 99);
  int r = pick(rng);
  if (depth <= 0 || r < 25) {
    int leaf = pick(rng);
    if (leaf < 42) return "a";
    if (leaf < 84) return "b";
    if (leaf < 94) return "~";
    return "#";
  }
  std::string e = RandomExpr(rng, depth - 1, nMaxBound, bCounters);
  if (r < 45) return "(" + e + "+" + RandomExpr(rng, depth - 1, nMaxBound, bCounters) + ")";
  if (r < 68) return "(" + e + ")(" + RandomExpr(rng, depth - 1, nMaxBound, bCounters) + ")";
  if (r < 76) return "(" + e + ")*";
  if (r < 82) return "(" + e + ")?";
  if (r < 87 || !bCounters) return "(" + e + ")!";
  int m = pick(rng) % nMaxBound;
  int kind = pick(rng) % 6;
  std::string n;
  if (kind == 0) {
    n = "";
  } else if (kind == 1) {
    n = "0";
  } else {
    n = std::to_string(m + pick(rng) % (nMaxBound + 1 - m));
    if (n == "0") n = "1";
  }
  return "(" + e + ")[" + std::to_string(m) + "," + n + "]";
}

// Glushkov automaton: "0*:1a,2a;1aF:;..." one state per slot: number, symbol, F when final, then
// the edges as target number and symbol in list order. Then "|" and the alphabet.
inline std::string GlushkovText(const Glushkov_Automaton& g) {
  std::string out;
  for (int i = 0; i < g.m_nStates && g.m_pStates; ++i) {
    Glushkov_State* s = g.m_pStates[i];
    if (!out.empty()) out += ';';
    if (!s) {
      out += "null";
      continue;
    }
    out += std::to_string(s->nState);
    out += s->cSymbol;
    if (s->bFinal) out += 'F';
    out += ':';
    bool bFirst = true;
    for (Glushkov_State* e = s->pEdges; e; e = e->pNext) {
      if (!bFirst) out += ',';
      bFirst = false;
      out += std::to_string(e->nState);
      out += e->cSymbol;
    }
  }
  out += '|';
  out += std::string(g.m_pAlphabet ? g.m_pAlphabet : "", g.m_pAlphabet ? g.m_nAlphabet : 0);
  return out;
}

// Subset automaton: "0{0}F:a1,b2;..." per node: id, member states, F when final, then the edges
// as symbol and target id.
inline std::string DfaText(const Subset_DFA& d) {
  std::string out;
  for (DFA_Node* x = d.m_pNodes; x; x = x->pNext) {
    if (!out.empty()) out += ';';
    out += std::to_string(x->nId) + "{";
    for (NFA_State_Ref* m = x->pMembers; m; m = m->pNext) {
      if (m != x->pMembers) out += ',';
      out += std::to_string(m->nState);
    }
    out += '}';
    if (x->bFinal) out += 'F';
    out += ':';
    for (DFA_Edge* e = x->pEdges; e; e = e->pNext) {
      if (e != x->pEdges) out += ',';
      out += e->cSymbol + std::to_string(e->nId);
    }
  }
  return out;
}

// Minimal automaton: "0:a1,b1;1F:" per state: id, F when final, edges as symbol and target id.
inline std::string MfaText(const MFA_State* a) {
  std::string out;
  for (const MFA_State* s = a; s; s = s->pNext) {
    if (!out.empty()) out += ';';
    out += std::to_string(s->nId);
    if (s->bFinal) out += 'F';
    out += ':';
    for (const MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (e != s->pEdges) out += ',';
      out += e->cSymbol + std::to_string(e->nTarget);
    }
  }
  return out;
}

// A list written as MfaText writes it (keys are left 0).
inline MFA_State* MakeMfa(const std::string& text) {
  MFA_State* head = nullptr;
  MFA_State** tail = &head;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(';', i);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(i, end - i);
    i = end + 1;
    MFA_State* s = static_cast<MFA_State*>(std::calloc(1, sizeof(MFA_State)));
    size_t colon = part.find(':');
    std::string id = part.substr(0, colon);
    if (!id.empty() && id.back() == 'F') {
      s->bFinal = 1;
      id.pop_back();
    }
    s->nId = std::atoi(id.c_str());
    MFA_Edge** edgeTail = &s->pEdges;
    size_t j = colon + 1;
    while (colon != std::string::npos && j < part.size()) {
      size_t comma = part.find(',', j);
      if (comma == std::string::npos) comma = part.size();
      MFA_Edge* e = static_cast<MFA_Edge*>(std::calloc(1, sizeof(MFA_Edge)));
      e->cSymbol = part[j];
      e->nTarget = std::atoi(part.c_str() + j + 1);
      *edgeTail = e;
      edgeTail = &e->pNext;
      j = comma + 1;
    }
    *tail = s;
    tail = &s->pNext;
  }
  return head;
}

inline void FreeMfa(MFA_State* a) {
  while (a) {
    MFA_State* next = a->pNext;
    MFA_Edge* e = a->pEdges;
    while (e) {
      MFA_Edge* en = e->pNext;
      std::free(e);
      e = en;
    }
    std::free(a);
    a = next;
  }
}

inline bool MfaAccepts(const MFA_State* a, const std::string& word) {
  if (!a) return false;
  std::vector<const MFA_State*> byId;
  for (const MFA_State* s = a; s; s = s->pNext) {
    if (s->nId >= static_cast<int>(byId.size())) byId.resize(s->nId + 1, nullptr);
    byId[s->nId] = s;
  }
  const MFA_State* cur = a;
  for (char c : word) {
    const MFA_Edge* e = cur->pEdges;
    while (e && e->cSymbol != c) e = e->pNext;
    if (!e || e->nTarget >= static_cast<int>(byId.size()) || !byId[e->nTarget]) return false;
    cur = byId[e->nTarget];
  }
  return cur->bFinal != 0;
}

// The ends j such that node matches word[i..j), by plain set-of-positions backtracking over the
// syntax tree with counters taken literally; independent of every automaton.
inline std::set<int> Match(const Tree_Node* node, const std::string& w, int i) {
  std::set<int> out;
  const Node_Info* info = node->pInfo;
  if (!info->bIsOp) {
    if (info->cSymbol == '~') {
      out.insert(i);
    } else if (info->cSymbol != '#' && i < static_cast<int>(w.size()) && w[i] == info->cSymbol) {
      out.insert(i + 1);
    }
    return out;
  }
  auto step = [&](const std::set<int>& from) {
    std::set<int> to;
    for (int j : from) {
      for (int e : Match(node->pLeft, w, j)) to.insert(e);
    }
    return to;
  };
  switch (info->cSymbol) {
    case '+': {
      out = Match(node->pLeft, w, i);
      for (int e : Match(node->pRight, w, i)) out.insert(e);
      return out;
    }
    case '@': {
      for (int j : Match(node->pLeft, w, i)) {
        for (int e : Match(node->pRight, w, j)) out.insert(e);
      }
      return out;
    }
    case '?':
      out = Match(node->pLeft, w, i);
      out.insert(i);
      return out;
    case '*':
    case '!': {
      std::set<int> reached;
      if (info->cSymbol == '*') reached.insert(i);
      std::set<int> frontier = step(std::set<int>{i});
      while (true) {
        size_t before = reached.size();
        for (int e : frontier) reached.insert(e);
        if (reached.size() == before) break;
        frontier = step(frontier);
      }
      return reached;
    }
    case '[': {
      int m = static_cast<int>(info->dMin);
      int n = static_cast<int>(info->dMax);
      std::set<int> cur{i};
      int limit = m + static_cast<int>(w.size()) + 2;
      for (int c = 0; c <= limit; ++c) {
        if (c >= m && (n < 0 || c <= n)) out.insert(cur.begin(), cur.end());
        if (n >= 0 && c >= n) break;
        cur = step(cur);
      }
      return out;
    }
  }
  return out;
}

inline bool TreeMatches(const Tree_Node* root, const std::string& w) {
  std::set<int> ends = Match(root, w, 0);
  return ends.count(static_cast<int>(w.size())) > 0;
}

// Every word over the symbols up to the given length, the empty word first.
inline std::vector<std::string> AllWords(const std::string& symbols, int nMaxLen) {
  std::vector<std::string> words{""};
  size_t from = 0;
  for (int len = 1; len <= nMaxLen; ++len) {
    size_t to = words.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : symbols) words.push_back(words[i] + c);
    }
    from = to;
  }
  return words;
}

}  // namespace automata_test

#endif
