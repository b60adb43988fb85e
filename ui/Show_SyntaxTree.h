// Show_SyntaxTree.h: the syntax-tree window (template 129), a modeless dialog that the main
// dialog makes on the first "Show Syntax Tree" and deletes in its destructor.
//
// For the main dialog's expression the window shows:
//   - the expression as the checker re-prints it (pane 1017), its non-deterministic part in large
//     red letters;
//   - a verdict line (1039) and, above the tree, a title with a legend (1020);
//   - the syntax tree (tree view 1015): the whole tree for a deterministic expression, else the
//     subtree of the conflict, with a selector (1037) that switches to the whole tree;
//   - for a non-deterministic expression, whether its language is deterministic at all, with an
//     equivalent deterministic expression when it is (pane 1040).
// An expression too large for a budget (the checker's set budget, the tester's refusals) is told
// so in words ("The expression is too large to ..."), never taken for an incorrect expression or a
// language that is not deterministic.
// A left click on a tree item enlarges its sub-expression in the expression pane; a right click
// opens a menu that shows the sub-expression, lists its First or FollowLast set, or (in the whole
// tree) runs a determinism diagnosis on it.
//
// The window keeps its checker (with the tree, its display marks and what the determinism test
// left of the position sets) and its language tester from one display to the next; each display
// makes new ones.
//
// Tree item labels: "a[3]" a symbol and its position, "~{2}" an empty word and its number,
// "#[-1]" the empty set, "+" "@" "*" "?" "!" an operator, "[2,3]" a counter ("[2,-1]" unbounded);
// '^' after an operator or counter marks a node of the conflict part.
//
// The code is spread over files by concern:
//   Show_SyntaxTree.cpp          construction, a display, filling the tree view, conversions
//   Show_SyntaxTree_Marks.cpp    selections, masks and the colouring of the expression pane
//   Show_SyntaxTree_Menu.cpp     clicks, the right-click menu and its commands, the view switch,
//                                the title's font and "Hint"
#ifndef ZELKORA_UI_SHOW_SYNTAXTREE_H
#define ZELKORA_UI_SHOW_SYNTAXTREE_H

#include <cstddef>
#include <memory>

#include "automata/Language_Tester.h"
#include "checker/RegExp_Checker.h"
#include "platform/Platform.h"
#include "ui/Resource.h"

class RegExp_Checker;
struct Tree_Node;

class Show_SyntaxTree : public CDialog {
  DECLARE_DYNAMIC(Show_SyntaxTree)

 public:
  // Does not create the window: the first display does.
  explicit Show_SyntaxTree(CWnd* pParent = nullptr);
  ~Show_SyntaxTree() override;
  enum { IDD = IDD_SYNTAXTREE };

  // ---- text conversions (the caller frees every result with free()) ----
  static size_t WideSizeOf(const char* s);
  static char* WideToNarrow(const wchar_t* s);
  static wchar_t* NarrowToWide(const char* s);

  // ---- members ----
  std::unique_ptr<RegExp_Checker> m_pChecker;  // checker of the shown expression; null after a
                                               // failed display
  std::unique_ptr<Language_Tester> m_pTester;  // made by a display of a non-deterministic
                                               // expression
  CString m_strExpr;                           // the expression; its re-printed form once it parsed
  unsigned char m_bIsDeterm;                   // verdict of the determinism test with counters
  unsigned char* m_pNonDetPos;     // by position (positions + 1): 1 inside the conflict subtree
  unsigned char* m_pSelPos;        // by position (positions + 1): 1 inside the current selection
  char* m_pszNonDetMask;           // '0'/'1' per printed character: the non-deterministic part
  unsigned char m_bNonDetView;     // 1: conflict subtree shown, 0: whole tree shown
  int* m_pEmptyNum;                // by node number: the number of a '~' leaf, -1 while it has none
  unsigned char* m_pEmptyMark;     // by '~' number (from 1): 1 inside the current selection
  int m_nEmptyCount;               // the last '~' number given
  unsigned char m_bCreated;        // 1 once the window exists
  int m_nVisited;                  // nodes or items of the current selection
  CHARFORMATW m_cfPlain;           // 400 twips, black
  CHARFORMATW m_cfSelected;        // 900 twips, black
  CHARFORMATW m_cfNonDet;          // 400 twips, red
  CHARFORMATW m_cfSelectedNonDet;  // 900 twips, red
  CHARFORMATW m_cfGenerated;       // 400 twips, red: the generated expression pane
  CTreeCtrl m_tree;                // 1015
  CRichEditCtrl m_richExpr;        // 1017
  CComboBox m_comboMode;           // 1037
  CStatic m_staticVerdict;         // 1039
  CRichEditCtrl m_richGenerated;   // 1040
  CStatic m_staticGenerated;       // 1044

  // ---- a display (Show_SyntaxTree.cpp) ----
  // Parses m_strExpr, tests it and fills every control; creates the window on first use. 1 when
  // the expression parsed; 0 when it did not (a message box says so and the window is hidden).
  unsigned char DisplayExpression();
  // Fills the tree view, the verdict line, the title and the view selector for the checker.
  void FillTree();
  // Inserts the node and its subtree under hParent; mode 0 gives every node an item, mode 1 only
  // nodes with a display mark (children of a node without one go to the nearest ancestor item).
  // bInConflict: the node lies at or below the conflict node. Returns the node's item, or the
  // item handed down to its children when it got none; null for a null node.
  HTREEITEM InsertNode(Tree_Node* node, HTREEITEM hParent, HTREEITEM hInsertAfter, int mode,
                       unsigned char bInConflict);
  // The conflict node of the last display: the checker's in-iteration conflict node when set,
  // else its plain one; null for a deterministic expression or without a checker.
  Tree_Node* ConflictNode() const;
  // The title above the tree: "SyntaxTree of:" with the text (when it has fewer than 70
  // characters) and the legend.
  static CString ConflictTitle(const char* pszText);
  // "The expression is too large to <task>:<break><why>." for an expression the window cannot
  // handle within a budget (nFailure: one of the tester's refusals); the break is a blank, or a
  // line break where the text is shown in the narrow generated-expression pane.
  static CString TooLargeText(const wchar_t* pszTask, Tester_Failure nFailure,
                              const wchar_t* pszBreak = L" ");

  // ---- selections, masks and colouring (Show_SyntaxTree_Marks.cpp) ----
  // flags[p] = 1 for every symbol position p under the node.
  void MarkNonDetPositions(Tree_Node* node, unsigned char* flags);
  // Marks the positions and '~' numbers under the node as the selection and counts the visited
  // nodes in m_nVisited ('~' leaves not yet numbered are numbered now).
  void MarkNodePositions(Tree_Node* node);
  // The '0'/'1' mask over the text ExprToString prints for the node's subtree (malloc'ed, the
  // caller frees; null for a null node or a node kind that has no printed form). A node's own
  // characters are '1' when its selected part covers it: a leaf when it is selected, an operator
  // when its operands are covered and (with bNonDetOnly, or for '+', '@', '*', '?', '!') it carries
  // a display mark; a unary node only when its operand's count stays below m_nVisited. *pbMarked
  // gets the node's own digit, *pnCount the number of covered nodes (both optional).
  char* ExpressionMask(Tree_Node* node, unsigned char bNonDetOnly,
                       unsigned char* pbMarked = nullptr, int* pnCount = nullptr);
  // Formats each character of the expression pane by the mask and m_pszNonDetMask.
  void ColorByMask(const char* mask);
  // Formats each symbol of the expression pane by two per-position flag arrays.
  void ColorByPositions(const unsigned char* sel, const unsigned char* nonDet);
  // Marks the positions and '~' numbers under a tree item as the selection and counts the items
  // visited in m_nVisited.
  void MarkItemPositions(HTREEITEM hItem);
  // Finds the syntax node that the marked selection covers: *pnRoot (-1 on entry) becomes the
  // node number of the first node, in post-order, whose covered nodes are as many as
  // m_nVisited. *pbMarked and *pnCount as for ExpressionMask.
  void SelectionMask(Tree_Node* node, int* pnRoot, unsigned char* pbMarked, int* pnCount);
  // Frees the per-display arrays (m_pNonDetPos, m_pSelPos, m_pEmptyNum, m_pEmptyMark).
  void FreeDisplayArrays();
  // Clears the selection (m_pSelPos, m_pEmptyMark) and m_nVisited.
  void ClearSelection();

  // ---- interaction (Show_SyntaxTree_Menu.cpp) ----
  // The sub-expression under a tree item, rebuilt from the labels of the items.
  CString GetSubExpression(HTREEITEM hItem);

  afx_msg void OnRclickSyntaxTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnShowSubExpression();
  afx_msg void OnComputeFirstSet();
  afx_msg void OnUnusedCommand();
  afx_msg void OnComputeFollowLastSet();
  afx_msg void OnDiagnosis();
  afx_msg void OnClickSyntaxTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelchangeTreeMode();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnHint();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Lists the First (bFollowLast 0) or FollowLast set of the selected sub-expression.
  void ShowSelectedSet(int bFollowLast);
  // Rebuilds the selection of the conflict subtree and colours the pane as after a display.
  void ColorConflictPart();
  DECLARE_MESSAGE_MAP()
};

#endif
