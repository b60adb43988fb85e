// Show_SyntaxTree.cpp: the syntax-tree window's construction, one display of an expression, the
// filling of the tree view, and the text conversions.
//
// A display, in short: a new checker parses the expression with all its position sets and runs
// the determinism test with counters (without explanation texts); the tree is re-printed into the
// expression pane; the conflict node, if any, gets its display marks (3 the node, 2 its right
// operand, 1 the involved part of its left operand), and its subtree is what the tree view shows
// first and what the pane enlarges in red; for a non-deterministic expression the language tester
// then tries to generate an equivalent deterministic expression.
#include "ui/Show_SyntaxTree.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "automata/Language_Tester.h"
#include "checker/Node_Kinds.h"
#include "checker/RegExp_Checker.h"
#include "ui/Pane_Format.h"
#include "ui/Text_Conversion.h"

namespace {
const wchar_t kNotCorrect[] = L" This is not a correct regular expression\xFF01 ";
const wchar_t kLegendLong[] =
    L"%s%s\n                 ( The symbol '@' stands for concat, '^' marks the the "
    L"non-deterministic part of the expression )";
const wchar_t kLegendShort[] =
    L"%s( The symbol '@' stands for concat, '^' marks the the non-deterministic part of the "
    L"expression )";
// A conflict text of this many characters or more is left out of the title.
constexpr size_t kTitleTextLimit = 70;
// Height in twips of a refusal in the generated-expression pane: two lines of it, the longer one
// of 68 characters, fit the pane.
constexpr LONG kRefusalHeight = 280;
}  // namespace

IMPLEMENT_DYNAMIC(Show_SyntaxTree, CDialog)

BEGIN_MESSAGE_MAP(Show_SyntaxTree, CDialog)
ON_NOTIFY(NM_RCLICK, IDC_SYNTAX_TREE, &Show_SyntaxTree::OnRclickSyntaxTree)
ON_COMMAND(ID_SHOW_SUBEXPRESSION, &Show_SyntaxTree::OnShowSubExpression)
ON_COMMAND(ID_COMPUTE_FIRST_SET, &Show_SyntaxTree::OnComputeFirstSet)
ON_COMMAND(ID_UNUSED_COMMAND, &Show_SyntaxTree::OnUnusedCommand)
ON_COMMAND(ID_COMPUTE_FOLLOWLAST_SET, &Show_SyntaxTree::OnComputeFollowLastSet)
ON_COMMAND(ID_DIAGNOSIS, &Show_SyntaxTree::OnDiagnosis)
ON_NOTIFY(NM_CLICK, IDC_SYNTAX_TREE, &Show_SyntaxTree::OnClickSyntaxTree)
ON_CBN_SELCHANGE(IDC_TREE_MODE, &Show_SyntaxTree::OnSelchangeTreeMode)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_HINT, &Show_SyntaxTree::OnHint)
END_MESSAGE_MAP()

Show_SyntaxTree::Show_SyntaxTree(CWnd* pParent)
    : CDialog(IDD_SYNTAXTREE, pParent),
      m_bIsDeterm(0),
      m_pNonDetPos(nullptr),
      m_pSelPos(nullptr),
      m_pszNonDetMask(nullptr),
      m_bNonDetView(0),
      m_pEmptyNum(nullptr),
      m_pEmptyMark(nullptr),
      m_nEmptyCount(0),
      m_bCreated(0),
      m_nVisited(0) {
  RegisterZelkoraResources();
  FillFormat(m_cfPlain, 400, RGB(0, 0, 0), kLiShu);
  FillFormat(m_cfSelected, 900, RGB(0, 0, 0), kLiShu);
  FillFormat(m_cfNonDet, 400, RGB(255, 0, 0), kLiShu);
  FillFormat(m_cfSelectedNonDet, 900, RGB(255, 0, 0), kLiShu);
  FillFormat(m_cfGenerated, 400, RGB(255, 0, 0), kLiShu);
}

Show_SyntaxTree::~Show_SyntaxTree() {
  FreeDisplayArrays();
  std::free(m_pszNonDetMask);
}

// The per-display arrays, indexed by position and by node number.
void Show_SyntaxTree::FreeDisplayArrays() {
  FreeAndClear(m_pNonDetPos);
  FreeAndClear(m_pSelPos);
  FreeAndClear(m_pEmptyNum);
  FreeAndClear(m_pEmptyMark);
  m_nEmptyCount = 0;
}

void Show_SyntaxTree::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SYNTAX_TREE, m_tree);
  DDX_Control(pDX, IDC_EXPR_PANE, m_richExpr);
  DDX_Control(pDX, IDC_TREE_MODE, m_comboMode);
  DDX_Control(pDX, IDC_VERDICT, m_staticVerdict);
  DDX_Control(pDX, IDC_GENERATED, m_richGenerated);
  DDX_Control(pDX, IDC_STATIC_GENERATED, m_staticGenerated);
}

size_t Show_SyntaxTree::WideSizeOf(const char* s) { return WideSizeOfText(s); }
char* Show_SyntaxTree::WideToNarrow(const wchar_t* s) { return WideToNarrowText(s); }
wchar_t* Show_SyntaxTree::NarrowToWide(const char* s) { return NarrowToWideText(s); }

Tree_Node* Show_SyntaxTree::ConflictNode() const {
  if (m_pChecker == nullptr) return nullptr;
  return m_pChecker->m_pIterConflictNode != nullptr ? m_pChecker->m_pIterConflictNode
                                                    : m_pChecker->m_pConflictNode;
}

CString Show_SyntaxTree::TooLargeText(const wchar_t* pszTask, Tester_Failure nFailure,
                                      const wchar_t* pszBreak) {
  CString text;
  text.Format(L"The expression is too large to %s:%s%s.", pszTask, pszBreak,
              CString(Language_Tester::RefusalText(nFailure)).GetString());
  return text;
}

CString Show_SyntaxTree::ConflictTitle(const char* pszText) {
  CString title;
  if (pszText != nullptr && std::strlen(pszText) < kTitleTextLimit) {
    title.Format(kLegendLong, L"SyntaxTree of:", CString(pszText).GetString());
  } else {
    title.Format(kLegendShort, L"SyntaxTree of:");
  }
  return title;
}

// ---------------------------------------------------------------------------------------------
// One display

unsigned char Show_SyntaxTree::DisplayExpression() {
  AfxInitRichEdit2();
  m_pChecker.reset();

  if (!m_bCreated) {
    Create(IDD_SYNTAXTREE);
    m_bCreated = 1;
  }

  m_pTester.reset();
  m_pChecker = std::make_unique<RegExp_Checker>();
  m_pChecker->m_bExplain = 0;
  FreeDisplayArrays();

  Malloc_Ptr<char> pszText(WideToNarrow(m_strExpr));
  Tree_Node* root = pszText != nullptr ? m_pChecker->ParseAndComputeSets(pszText.get()) : nullptr;
  if (root == nullptr) {
    const Tester_Failure nFailure = Language_Tester::ParseFailure(*m_pChecker, pszText.get());
    if (Language_Tester::IsRefusal(nFailure))
      MessageBox(TooLargeText(L"show its syntax tree", nFailure));
    else
      MessageBox(kNotCorrect);
    m_pChecker.reset();
    ShowWindow(SW_HIDE);
    return 0;
  }

  // The window shows and works on the re-printed form.
  Malloc_Ptr<char> pszPrinted(m_pChecker->ExprToString(root));
  Malloc_Ptr<wchar_t> pszWide(NarrowToWide(pszPrinted.get()));
  m_strExpr = pszWide.get();

  const int nPositions = m_pChecker->m_nPositions;
  const int nRootNum = root->pInfo->nNodeNum;
  m_pNonDetPos = static_cast<unsigned char*>(CheckedCalloc(size_t(nPositions) + 1, 1));
  m_pSelPos = static_cast<unsigned char*>(CheckedCalloc(size_t(nPositions) + 1, 1));
  m_pEmptyNum = static_cast<int*>(CheckedMalloc((size_t(nRootNum) + 1) * sizeof(int)));
  for (int i = 0; i <= nRootNum; ++i) m_pEmptyNum[i] = -1;
  m_pEmptyMark = static_cast<unsigned char*>(CheckedCalloc(size_t(nRootNum) + 2, 1));

  double dReturn = -1.0;
  m_bIsDeterm = m_pChecker->CheckDetermCounting(root, 0, 1.0, &dReturn, 1, 1) ? 1 : 0;

  Tree_Node* conflict = ConflictNode();
  MarkNonDetPositions(conflict, m_pNonDetPos);
  if (conflict != nullptr) m_pChecker->MarkConflictNodes(conflict, m_pChecker->m_nConflictPos1);

  m_tree.DeleteAllItems();
  FillTree();
  m_tree.SetFocus();
  m_bNonDetView = 1;

  m_richExpr.SetWindowText(m_strExpr);

  ClearSelection();
  MarkNodePositions(conflict);
  std::free(m_pszNonDetMask);
  m_pszNonDetMask = ExpressionMask(root, 1);
  ColorByMask(m_pszNonDetMask);
  m_nVisited = 0;

  bool bRefusal = false;
  if (m_bIsDeterm) {
    m_richGenerated.SetWindowText(L"");
    m_staticGenerated.ShowWindow(SW_HIDE);
  } else {
    m_pTester = std::make_unique<Language_Tester>();
    unsigned char bDeterm = 0;
    Malloc_Ptr<char> pszGenerated;
    {
      Malloc_Ptr<char> pszExpr(WideToNarrow(m_strExpr));
      pszGenerated.reset(m_pTester->GenerateDetermExpression(pszExpr.get(), &bDeterm));
    }
    m_staticGenerated.ShowWindow(SW_SHOWNORMAL);
    if (Language_Tester::IsRefusal(m_pTester->m_nFailure)) {
      // The tester could not decide; that is not the answer "not deterministic".
      bRefusal = true;
      m_richGenerated.SetWindowText(
          TooLargeText(L"test its language", m_pTester->m_nFailure, L"\r\n"));
      m_staticGenerated.ShowWindow(SW_HIDE);
    } else if (bDeterm != 1) {
      m_richGenerated.SetWindowText(L"The language of the expression is not deterministic!");
      m_staticGenerated.ShowWindow(SW_HIDE);
    } else if (pszGenerated == nullptr) {
      m_richGenerated.SetWindowText(L"The auto generated expression is to long!");
    } else {
      Malloc_Ptr<wchar_t> pszShown(NarrowToWide(pszGenerated.get()));
      m_richGenerated.SetWindowText(pszShown != nullptr ? pszShown.get() : L"");
    }
  }

  // A refusal is a sentence, not an expression: set smaller, on its two lines, it fits the pane
  // and reads without scrolling.
  CHARFORMATW cfRefusal;
  FillFormat(cfRefusal, kRefusalHeight, RGB(255, 0, 0), kLiShu);
  CHARFORMATW& cfShown = bRefusal ? cfRefusal : m_cfGenerated;
  const long nGenerated = m_richGenerated.GetTextLength();
  for (long i = 0; i < nGenerated; ++i) {
    m_richGenerated.SetSel(i, i + 1);
    m_richGenerated.SetSelectionCharFormat(cfShown);
  }
  m_richGenerated.SetSel(0, 0);  // the colouring leaves no selection behind

  m_richExpr.SetReadOnly(TRUE);
  m_richGenerated.SetReadOnly(TRUE);
  return 1;
}

void Show_SyntaxTree::FillTree() {
  if (m_pChecker == nullptr || m_pChecker->m_pRoot == nullptr) return;
  const LONG style = GetWindowLongW(m_tree.GetSafeHwnd(), GWL_STYLE);
  SetWindowLongW(
      m_tree.GetSafeHwnd(), GWL_STYLE,
      style | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);

  CString verdict, title;
  Tree_Node* conflict = ConflictNode();
  if (conflict == nullptr) {
    verdict = L"The regular expression is deterministic!";
    title = L"SyntaxTree of the Expression( The symbol '@' stands for concat )";
    InsertNode(m_pChecker->m_pRoot, nullptr, TVI_SORT, 0, 0);
    m_comboMode.ShowWindow(SW_HIDE);
  } else {
    Malloc_Ptr<char> pszPart(m_pChecker->ConflictPartText(conflict, m_pChecker->m_nConflictPos1));
    verdict = L"The regular expression is non-deterministic! ";
    title = ConflictTitle(pszPart.get());
    InsertNode(conflict, nullptr, TVI_SORT, 1, 0);
    m_comboMode.ShowWindow(SW_SHOW);
    m_comboMode.ResetContent();
    m_comboMode.AddString(L"Non-deterministic subtree");
    m_comboMode.AddString(L"The whole tree");
    m_comboMode.SetCurSel(0);
  }
  SetDlgItemText(IDC_VERDICT, verdict);
  SetDlgItemText(IDC_TREE_TITLE, title);
}

HTREEITEM Show_SyntaxTree::InsertNode(Tree_Node* node, HTREEITEM hParent, HTREEITEM hInsertAfter,
                                      int mode, unsigned char bInConflict) {
  if (node == nullptr) return nullptr;
  Node_Info* info = node->pInfo;
  Tree_Node* conflict = ConflictNode();
  if (conflict != nullptr && info->nNodeNum == conflict->pInfo->nNodeNum) bInConflict = 1;

  const bool bItem = mode == 0 || info->nMark != 0;
  HTREEITEM hItem = nullptr;
  if (bItem) {
    const bool bCaret = bInConflict && info->nMark != 0;
    CString label;
    if (info->bIsOp && info->cSymbol == '[') {
      label.Format(bCaret ? L"[%.0lf,%.0lf]^" : L"[%.0lf,%.0lf]", info->dMin, info->dMax);
    } else if (info->bIsOp) {
      label.Format(bCaret ? L"%c^" : L"%c", wchar_t(info->cSymbol));
    } else if (info->cSymbol == '~') {
      if (m_pEmptyNum[info->nNodeNum] == -1) m_pEmptyNum[info->nNodeNum] = ++m_nEmptyCount;
      label.Format(L"%c{%d}", wchar_t(info->cSymbol), m_pEmptyNum[info->nNodeNum]);
    } else {
      label.Format(L"%c[%d]", wchar_t(info->cSymbol), info->nPos);
    }
    if (hParent == nullptr) {
      TVINSERTSTRUCT tvs = {};
      tvs.hParent = nullptr;
      tvs.hInsertAfter = nullptr;
      tvs.item.mask = TVIF_TEXT;
      tvs.item.pszText = const_cast<LPTSTR>(label.GetString());
      hItem = m_tree.InsertItem(&tvs);
    } else {
      hItem = m_tree.InsertItem(label, hParent, hInsertAfter);
    }
    if (node == conflict) m_tree.SelectItem(hItem);
  }

  // A node without an item hands its parent item down to its children.
  HTREEITEM hChildParent = bItem ? hItem : hParent;
  if (info->bIsOp) {
    if (info->cSymbol == '+' || info->cSymbol == '@') {
      HTREEITEM hLeft = InsertNode(node->pLeft, hChildParent, TVI_SORT, mode, bInConflict);
      InsertNode(node->pRight, hChildParent, hLeft, mode, bInConflict);
    } else {
      InsertNode(node->pLeft, hChildParent, TVI_SORT, mode, bInConflict);
    }
  }
  if (!bItem) return hParent;
  m_tree.Expand(hItem, TVE_EXPAND);
  return hItem;
}
