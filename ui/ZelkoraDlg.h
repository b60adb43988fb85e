// ZelkoraDlg.h: the main dialog "BIVO" with its three tab pages.
//
// Page 1 tests one expression (edit 1041, "Check Determinism", "Show Syntax Tree", "Clear",
// "Help" and the result pane 1017); page 2 runs the batch test of a file; page 3 compares the
// languages of two expressions. This class holds every member and control the pages use; its
// handlers are spread over files by concern:
//   ZelkoraDlg.cpp             construction, start-up, page layout and switching, about box, icon,
//                              Clear, Help, the expression box's scroll bar, the text conversions
//   ZelkoraDlg_Report.cpp      "Check Determinism" and the "Why?" link
//   ZelkoraDlg_Batch.cpp       the batch test, the file choice and the equivalence test
//   ZelkoraDlg_SyntaxTree.cpp  "Show Syntax Tree"
//   ZelkoraDlg_Analyses.cpp    two analyses no control reaches: the older tree diagnosis and the
//                              sub-expression language experiment
#ifndef ZELKORA_UI_ZELKORADLG_H
#define ZELKORA_UI_ZELKORADLG_H

#include <cstddef>

#include "platform/Platform.h"
#include "ui/Resource.h"

class RegExp_Checker;
class Show_SyntaxTree;
struct Tree_Node;
struct Node_Info;
typedef Node_Info* Pos_Set;

// A printed expression and its colour code, both malloc'ed, in a malloc'ed record (report
// colouring). FreeCodedExpression releases all three; null does nothing.
struct Coded_Expression {
  char* pszText;
  char* pszCode;
};
void FreeCodedExpression(Coded_Expression* rec);

class CMyZelkoraDlg : public CDialog {
 public:
  explicit CMyZelkoraDlg(CWnd* pParent = nullptr);
  ~CMyZelkoraDlg() override;

  enum { IDD = IDD_MYZELKORA_DIALOG };

  // ---- text conversions (the caller frees every result with free()) ----
  // 2-byte-character platforms: 2 x strlen(s); here sizeof(wchar_t) x strlen(s).
  static size_t WideSizeOf(const char* s);
  // A new 8-bit copy of s, cut at the first character above 255; null for null or no memory.
  static char* WideToNarrow(const wchar_t* s);
  // A new wide copy of s, each byte the character of the same value; null for null or no memory.
  static wchar_t* NarrowToWide(const char* s);

  // ---- members, in the order of the dialog's design ----
  CRichEditCtrl m_richResult;         // 1017: verdict and diagnosis of page 1
  int* m_pConflictRec;                // result record of the unwired tree diagnosis
  CString m_strResultDeterm;          // edit 1004
  CString m_strResultDetermC;         // edit 1002
  CString m_strResultDetermPl;        // edit 1003
  CString m_strResultSemantic;        // edit 1005
  CString m_strFile;                  // edit 1006: path of the batch file
  RegExp_Checker* m_pStarChecker;     // second checker of the unwired tree diagnosis
  Show_SyntaxTree* m_pSyntaxTreeDlg;  // the syntax-tree window, made on first use, owned here
  int m_nExamplePos1;                 // positions of the shared symbol of a conflict
  int m_nExamplePos2;
  int m_nBranchPos;           // branch state of the counter example
  char* m_pszCounterExample;  // counter-example word with one '|'; null outside a click
  int m_nExampleFailure;      // why the word is missing (a Tester_Failure); 0 outside a click
  int* m_pOccNumbers;         // occurrence number per position, while subscripts are written
  int m_nSubexprLangState;    // state of the unwired sub-expression experiment
  int m_nSubexprFailure;      // why the experiment's last test gave no answer (a
                              // Tester_Failure)
  int m_nReason;              // which text the "Why?" link shows; -1 none
  CHARFORMATW m_cfSubscript;  // digit '7'
  CHARFORMATW m_cfColor0;     // digit '0'
  CHARFORMATW m_cfColor1;     // digit '1'
  CHARFORMATW m_cfColor2;     // digit '2'
  CHARFORMATW m_cfColor3;     // digit '3'
  CHARFORMATW m_cfDefault;    // digit '9', and the pane's default format
  CHARFORMATW m_cfColor5;     // digit '5'
  CHARFORMATW m_cfColor6;     // digit '6'
  CHARFORMATW m_cfColor8;     // digit '8'
  HICON m_hIcon;              // icon 128
  int m_nOccCounter;          // next occurrence number to give

  // Controls (bound by data exchange).
  CTabCtrl m_tab;             // 1022
  CStatic m_groupSingle;      // 1024
  CStatic m_staticInput;      // 1025
  CEdit m_editExpr;           // 1041
  CButton m_btnCheck;         // 1 (IDOK), the default button
  CButton m_btnSyntaxTree;    // 1016
  CButton m_btnClear;         // 1042
  CButton m_btnHelp;          // 1043
  CStatic m_groupBatch;       // 1027
  CStatic m_staticFile;       // 1030
  CEdit m_editFile;           // 1006
  CButton m_btnBrowse;        // 1007
  CButton m_btnTestBatch;     // 1008
  CStatic m_staticTotal;      // 1038
  CStatic m_staticSemantic;   // 1031
  CEdit m_editSemantic;       // 1005
  CStatic m_staticDetermC;    // 1032
  CEdit m_editDetermC;        // 1002
  CStatic m_staticDetermPl;   // 1033
  CEdit m_editDetermPl;       // 1003
  CStatic m_staticDeterm;     // 1034
  CEdit m_editDeterm;         // 1004
  CStatic m_groupEquiv;       // 1045
  CStatic m_staticLang1;      // 1049
  CEdit m_editLang1;          // 1046
  CStatic m_staticLang2;      // 1050
  CEdit m_editLang2;          // 1047
  CButton m_btnTestLanguage;  // 1048

  CString m_strExpr;    // edit 1041: the expression under test
  int m_nVisibleChars;  // characters edit 1041 shows without scrolling
  CString m_strLang1;   // edit 1046
  CString m_strLang2;   // edit 1047

  // ---- page layout (nCmdShow: SW_SHOWNORMAL or SW_HIDE) ----
  void ShowSinglePage(int nCmdShow);
  void ShowBatchPage(int nCmdShow);
  void ShowEquivalencePage(int nCmdShow);

  BOOL OnInitDialog() override;

  // ---- handlers ----
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnTcnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBnClickedClear();
  afx_msg void OnEnChangeExpression();
  afx_msg void OnBnClickedHelp();

  // Determinism report (ZelkoraDlg_Report.cpp).
  afx_msg void OnBnClickedCheckDeterminism();
  afx_msg void OnEnLinkResult(NMHDR* pNMHDR, LRESULT* pResult);
  // ---- report operations (ZelkoraDlg_Report.cpp) ----
  // The counter-example symbol shared by the two sets; fills m_nExamplePos1 (its position in
  // setB), m_nExamplePos2 (in setA), m_nBranchPos and m_pszCounterExample. 0 when none is shared.
  char FindConflictSymbol(Pos_Set setA, Pos_Set setB);
  // The language tester's queries on m_strExpr, from one automaton: the state from which both
  // pos1 and pos2 can be entered (stored in *pBranch), and the word through it to pos (malloc'ed,
  // caller frees; null when there is none).
  char* GetCounterExample(int pos1, int pos2, int pos, int* pBranch);
  int GetCounterExampleSplit(int pos1, int pos2);
  char* GetCounterExampleWord(int branch, int pos);
  // Appends "First{ t1 } ⋂ FollowLast{ t2 }≠∅" and its kin (types: 0 First, 1 FollowLast).
  void AppendSetConditionLine(const char* text1, int type1, const char* text2, int type2);
  // Adds the number of nodes below node (itself included) carrying symbol and a display mark.
  void CountSymbolInTree(Tree_Node* node, char symbol, int& count);
  // The conflicting part of node's expression (malloc'ed, caller frees); null when the sets
  // share no symbol.
  char* GetConflictPartText(Tree_Node* node, Pos_Set setA, Pos_Set setB);
  // Writes the report of a failed test (lines 0 onwards) at the end of the pane; pszText is the
  // parsed text.
  void WriteDetermReport(RegExp_Checker* pChecker, const char* pszText);
  // The counter-example lines after the link.
  void WriteCounterExample(RegExp_Checker* pChecker, Tree_Node* node, Pos_Set setA, Pos_Set setB,
                           int kindA, int kindB);
  void AppendToResult(const wchar_t* text);
  void AppendNarrowToResult(const char* text);

  // ---- report colouring (ZelkoraDlg_Colour.cpp) ----
  // Colour codes are malloc'ed digit texts, one digit per printed character; null for no node
  // or a node that has no printed form. Lines are the pane's paragraphs, counted from 0.
  char* BuildColorCode(Tree_Node* node, int kindA, int kindB);
  void ApplyColorCode(const char* code, int line, int minLength);
  void ColorBraceGroup(int kind, int line, int group);
  void BracesToParentheses(int line);
  // The expression with the occurrences of symbol in the marked parts numbered (when a side's
  // count is 2 or more); advances m_nOccCounter and fills m_pOccNumbers. Free with
  // FreeCodedExpression.
  Coded_Expression* BuildIndexedExpression(Tree_Node* node, char symbol, int kindA, int countA,
                                           int kindB, int countB, int digit);
  void ColorLineByCode(const char* code, int line);
  void ColorSymbolAndIndex(int kind, int line, int column, int digits);
  void AppendCounterExampleWord();
  // Colouring by position numbers; nothing else in the program calls these.
  void LabelSubtreePositions(Tree_Node* node, int* table, int a, int b, int c);
  void ColorLineByPositions(int* table, int first, int value, int line);
  // group -1 is the whole line.
  void ColorBraceGroupByPositions(int* table, int first, int value, int line, int group);
  // The walk of both: operands of the line (only its first blank-free run with bFirstRun, only
  // inside the group-th brace pair unless group is -1) whose table entry is value.
  void ColorOperandsByPositions(int* table, int first, int value, int line, int group,
                                bool bFirstRun);
  Coded_Expression* BuildMarkedExpression(Tree_Node* node);
  void AppendSetConditionDetail(const char* text1, int type1, Pos_Set setA, const char* text2,
                                int type2, Pos_Set setB);
  char* BuildColorCodeOld(Tree_Node* node, Tree_Node* nodeA, int kindA, int inA, Tree_Node* nodeB,
                          int kindB, int inB);
  // The format a digit selects ('0'-'3', '5'-'9'); null for any other character.
  CHARFORMATW* FormatOfDigit(char digit);
  // Gives the character at nIndex of the pane the format.
  void FormatPaneChar(long nIndex, CHARFORMATW& cf);

  // ---- batch and equivalence pages (ZelkoraDlg_Batch.cpp) ----
  // "...": chooses the batch file; its path goes to m_strFile and edit 1006.
  afx_msg void OnBnClickedBrowse();
  // "Test Batch Expressions": judges every line of the file by the single-pass test and by the
  // test with counters, shows each line they disagree on in a message box, then the line count
  // (static 1038) and the parse failures and time of the counting pass (edit 1003).
  afx_msg void OnBnClickedTestBatch();
  // "Test Language": "Equal\n" or "Not equal\n" for the two expressions of edits 1046 and 1047,
  // or, when the language tester refuses one as too large, "The first (second) expression is too
  // large to compare: <why>."
  afx_msg void OnBnClickedTestLanguage();
  // ---- end of the batch and equivalence pages ----

  // Syntax-tree window (ZelkoraDlg_SyntaxTree.cpp).
  afx_msg void OnBnClickedShowSyntaxTree();

  // ---- analyses no control reaches (ZelkoraDlg_Analyses.cpp) ----
  // The older recursive determinism diagnosis of the tree below node. The checker holds the
  // First and FollowLast set of every node (ParseAndComputeSets); the caller points
  // m_pConflictRec at four ints and may supply m_pStarChecker for the stars (without one, each
  // star uses a checker of its own). True when no conflict is found; on a conflict the checker
  // holds its explanation (while explanations are on) and m_pConflictRec the left and right node
  // numbers and the two kinds (0 First/First, 1 FollowLast/First; {star, -1, -1, -1} for a star
  // that fails the Glushkov transition-table test), unset values -1. Nothing is looked at below
  // '?', '!' and counters.
  bool DiagnoseTree(Tree_Node* node, RegExp_Checker* checker);
  // Parses text and tests the language of each of its sub-expressions; prints "he" for each
  // starred one whose language is not deterministic and "The counterExample!" when the whole
  // expression's is not (standard output, no line ends). An expression too large for the
  // language tester gets the line "The expression is too large to test its language: <why>.".
  // A text that does not parse prints nothing.
  void RunCounterExampleTest(const char* text);
  // The experiment's post-order walk: 1 when node's language is deterministic (also for no node),
  // 0 when it is not, kLanguageNotDecided when the tester refused it as too large. Sets
  // m_nSubexprLangState to 1 at the first language that is not deterministic, to 2 at a
  // deterministic one with an operand whose language is not.
  unsigned char TestSubexpressionLanguages(Tree_Node* node);
  static constexpr unsigned char kLanguageNotDecided = 2;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

#endif
