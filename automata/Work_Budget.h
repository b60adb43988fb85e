// Work_Budget.h: what one question of the language tester may spend, and what its steps cost.
//
// Every question the windows ask the language tester (whether two languages are equal, whether a
// language is deterministic and which deterministic expression denotes it, the counter example of
// the determinism report) must answer or refuse within about two seconds and a gigabyte. The size
// of an expression does not tell: a short one may need a subset automaton of a million states
// ((a+b)*a(a+b)[0,18] with its copies nested), or a few thousand states that each hold thousands
// of positions (a?[0,2000]). So a question gets one budget of work and one of memory, shared by
// all its steps, and each step charges what it does in the unit that bounds it:
//   - a Glushkov automaton, by the records of its position sets (one per transition), counted on
//     the parsed counter-free text before any set is made;
//   - the subset construction, by the member edges it reads and the bytes of the records it makes,
//     charged slice by slice as it goes;
//   - the minimiser, the decider and the equivalence test, by the states and edges they are given,
//     before they start;
//   - the generator, by the characters it writes;
//   - the counter-example search, by the edges it walks.
// A weight turns each unit into work, one unit being about a nanosecond of a desktop machine. The
// weights were fitted together, on the time of each question in a new process (the memory it
// touches is new to it, as after a large question the library has handed its memory back), over
// about sixty questions of twenty families, so that the work of nearly every one stays between
// 0.85 and 1.85 times its time (none below 0.7), and checked on thirty questions of other sizes
// and families. Most of the cost is memory touched for the first time. bench_language_budgets
// prints the families that spend these budgets, with their time and peak memory. A step that does
// not fit what is left is not begun, or stops where it is, and the question is refused as too
// large. The budget counts work, not time: the same question gets the same answer or refusal on
// any machine and under any load.
//
// The memory budget counts the bytes alive at once: a step charges what it allocates and the
// tester hands the bytes back when it frees them.
#ifndef ZELKORA_AUTOMATA_WORK_BUDGET_H
#define ZELKORA_AUTOMATA_WORK_BUDGET_H

#include <cstddef>

// The budgets of one question: 1.4 seconds of work, so that the question with the parses that are
// not charged (linear in its text), the slice that passes the budget and a work that runs slower
// than its weights say (the cost of a unit grows with the memory in use, and from run to run by a
// third) stays within two, and 900 MB of records.
constexpr double kQuestionWork = 1.4e9;
constexpr double kQuestionBytes = 900.0 * 1024 * 1024;

// Weights: work per unit of each step, and bytes where a unit holds memory.
// A Glushkov automaton: every record of its sets (the parse, the sentinels, the positions' sets
// and states), and beyond that every transition (a Follow element copied into the checker's set,
// then the automaton's edge built from it, both new memory). The checker's records are freed
// once the automaton stands; the edges stay with it, and the subset construction lays them out
// once more in its own arrays (24 bytes each).
constexpr double kWorkPerGlushkovRecord = 20;
constexpr double kWorkPerTransition = 360;
constexpr double kCheckerBytesPerRecord = 64;
constexpr double kBytesPerEdge = 56 + 24;
// One member edge read by the subset construction.
constexpr double kWorkPerMemberRead = 0.75;
// One byte of the subset construction's records (nodes, members, edges and their index entries,
// as the construction charges them), and beyond that one node (the sorting and hashing of its
// member set, its edges' lookups).
constexpr double kWorkPerSubsetByte = 3.9;
constexpr double kWorkPerSubsetNode = 100;
// One node or edge of the subset automaton handed to the minimiser (its tables, the refinement
// and the minimal automaton's records); the bytes are the tables' own count plus the records.
constexpr double kWorkPerMinimizedItem = 100;
constexpr double kBytesPerMinimalItem = 40;
// One state or edge of a minimal automaton given to the decider or to the equivalence test.
constexpr double kWorkPerDecidedItem = 1900;
constexpr double kWorkPerComparedItem = 460;
// One character written by the generator (every text and memo copy).
constexpr double kWorkPerGeneratedChar = 2.4;
// One edge walked by the counter-example search.
constexpr double kWorkPerSearchedEdge = 2;

// The work of a Glushkov automaton whose sets take dRecords records, dTransitions of them
// transitions; the bytes of its checker's sets, and of the automaton itself.
inline double GlushkovWork(double dRecords, double dTransitions) {
  return dRecords * kWorkPerGlushkovRecord + dTransitions * kWorkPerTransition;
}
inline double GlushkovCheckerBytes(double dRecords) { return dRecords * kCheckerBytesPerRecord; }
inline double GlushkovEdgeBytes(double dTransitions) { return dTransitions * kBytesPerEdge; }

class Work_Budget {
 public:
  explicit Work_Budget(double dWork = kQuestionWork, double dBytes = kQuestionBytes)
      : m_dWorkLeft(dWork), m_dBytesLeft(dBytes) {}

  // Charges a step that is about to begin: true when its work and bytes fit what is left (both
  // are then charged), else false, and nothing is charged.
  bool Charge(double dWork, double dBytes = 0) {
    if (dWork > m_dWorkLeft || dBytes > m_dBytesLeft) return false;
    m_dWorkLeft -= dWork;
    m_dBytesLeft -= dBytes;
    return true;
  }
  // Charges what a step has done (it may pass what was left by its last slice); true while the
  // budget is not passed.
  bool Spend(double dWork, double dBytes) {
    m_dWorkLeft -= dWork;
    m_dBytesLeft -= dBytes;
    return m_dWorkLeft >= 0 && m_dBytesLeft >= 0;
  }
  // Hands back bytes that were charged and are now freed.
  void Release(double dBytes) { m_dBytesLeft += dBytes; }

  double WorkLeft() const { return m_dWorkLeft > 0 ? m_dWorkLeft : 0; }
  double BytesLeft() const { return m_dBytesLeft > 0 ? m_dBytesLeft : 0; }
  // WorkLeft() / dWeight as a count of units, at least 1 (a count of 0 means "no bound" to some
  // steps) and at most what a size_t holds.
  std::size_t UnitsLeft(double dWeight) const {
    double d = WorkLeft() / dWeight;
    if (d < 1) return 1;
    if (d > 1e18) return static_cast<std::size_t>(1e18);
    return static_cast<std::size_t>(d);
  }
  // The same for units that each also hold a byte (the subset construction's bytes, the
  // generator's characters): no more than the bytes left either.
  std::size_t ByteUnitsLeft(double dWeight) const {
    std::size_t nUnits = UnitsLeft(dWeight);
    return nUnits > BytesLeft() ? static_cast<std::size_t>(BytesLeft()) : nUnits;
  }

 private:
  double m_dWorkLeft;
  double m_dBytesLeft;
};

#endif
