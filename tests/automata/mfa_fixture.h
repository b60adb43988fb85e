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
#include "tests/automata/Automata_Test_Util.h"

// The text format is the one of the automata core's tests: one parser and one printer serve both.
inline MFA_State* MakeAutomaton(const std::string& text) { return automata_test::MakeMfa(text); }
inline std::string AutomatonText(MFA_State* a) { return automata_test::MfaText(a); }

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
