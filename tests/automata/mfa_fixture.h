// Small automata written as text, for the tests of the deterministic-language decider and the
// generator.
//
// Format: states separated by ';', in list order; each state is its id, 'F' when final, ':' and
// its transitions as symbol followed by target id, separated by ','. "0:a1,b0;1F:a1,b0" is the
// minimal automaton of (a+b)*a. The empty text is the empty automaton.
#ifndef ZELKORA_TESTS_AUTOMATA_MFA_FIXTURE_H
#define ZELKORA_TESTS_AUTOMATA_MFA_FIXTURE_H

#include <cstdlib>
#include <string>

#include "automata/Determ_Language.h"

inline MFA_State* MakeAutomaton(const std::string& text) {
  MFA_State* head = nullptr;
  MFA_State** tail = &head;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(';', i);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(i, end - i);
    i = end + 1;
    if (part.empty()) continue;
    MFA_State* s = static_cast<MFA_State*>(calloc(1, sizeof(MFA_State)));
    size_t colon = part.find(':');
    std::string head_part = part.substr(0, colon);
    if (!head_part.empty() && head_part.back() == 'F') {
      s->bFinal = 1;
      head_part.pop_back();
    }
    s->nId = std::atoi(head_part.c_str());
    MFA_Edge** etail = &s->pEdges;
    std::string edges = colon == std::string::npos ? "" : part.substr(colon + 1);
    size_t j = 0;
    while (j < edges.size()) {
      size_t comma = edges.find(',', j);
      if (comma == std::string::npos) comma = edges.size();
      std::string e = edges.substr(j, comma - j);
      j = comma + 1;
      if (e.empty()) continue;
      MFA_Edge* edge = static_cast<MFA_Edge*>(calloc(1, sizeof(MFA_Edge)));
      edge->cSymbol = e[0];
      edge->nTarget = std::atoi(e.c_str() + 1);
      *etail = edge;
      etail = &edge->pNext;
    }
    *tail = s;
    tail = &s->pNext;
  }
  return head;
}

// The automaton in the format above.
inline std::string AutomatonText(MFA_State* a) {
  std::string out;
  for (MFA_State* s = a; s; s = s->pNext) {
    if (!out.empty()) out += ';';
    out += std::to_string(s->nId);
    if (s->bFinal) out += 'F';
    out += ':';
    for (MFA_Edge* e = s->pEdges; e; e = e->pNext) {
      if (e != s->pEdges) out += ',';
      out += e->cSymbol;
      out += std::to_string(e->nTarget);
    }
  }
  return out;
}

// Orbits separated by " | ", members by ' ', a gate followed by '*': "3* | 2 1* 0".
inline std::string OrbitsText(Orbit* orbits) {
  std::string out;
  for (Orbit* o = orbits; o; o = o->pNext) {
    if (o != orbits) out += " | ";
    for (Orbit_Member* m = o->pMembers; m; m = m->pNext) {
      if (m != o->pMembers) out += ' ';
      out += std::to_string(m->nId);
      if (m->bGate) out += '*';
    }
  }
  return out;
}

// Pairs as symbol and target separated by ',': "a1,b0".
inline std::string PairsText(Consist_Pair* pairs) {
  std::string out;
  for (Consist_Pair* p = pairs; p; p = p->pNext) {
    if (p != pairs) out += ',';
    out += p->cSymbol;
    out += std::to_string(p->nTarget);
  }
  return out;
}

#endif
