// Qt_Widgets.h: the widgets that stand for the windows and controls (private to the layer).
//
// Every window of the layer is one of these widgets; each also carries a LayerWindow record with
// the control id, the style word and the scroll ranges that the class-library view of a window has
// and a widget lacks. The rich edit keeps its text and formats in a RichTextModel and pushes them
// into its document in one pass after the handler that changed them (see CRichEditCtrl.h); the
// tree view keeps its items in a TreeItems store and lays them out the same way (see CTreeCtrl.h).
#ifndef ZELKORA_PLATFORM_QT_WIDGETS_H
#define ZELKORA_PLATFORM_QT_WIDGETS_H

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CDialog.h"
#include "platform/CString.h"
#include "platform/Win_Types.h"

// The record behind an icon handle.
struct IconRecord {
  QPixmap pixmap;
};
inline QPixmap IconPixmap(HICON h) { return h ? h->pixmap : QPixmap(); }

// ---- text and fonts ---------------------------------------------------------------------------
QString ToQt(const wchar_t* s);
QString ToQt(const std::wstring& s);
std::wstring FromQt(const QString& s);
// Installed families for a Windows face name, best first.
QStringList MapFaceName(const QString& face);
QFont MakeFont(const QString& face, double points);

// Draws every widget with the platform's style, whose scroll-bar thumbs stand out from their
// troughs (Layer_Style.cpp); called once the application object exists.
void InstallLayerStyle();

// ---- the class-library record of a window -----------------------------------------------------
class LayerWindow {
 public:
  virtual ~LayerWindow() = default;
  int m_id = -1;
  DWORD m_style = 0;
  int m_rangeMin[2] = {0, 0};
  int m_rangeMax[2] = {0, 0};
  // A top-level window's outer rectangle as last placed; applied again once the window system
  // tells the size of the frame (only known after the window is shown).
  bool m_hasOuter = false;
  QRect m_outer;
  int m_outerTries = 0;  // re-applications left once the frame is known
};
// Sizes and places a top-level window so that its outer rectangle, frame included, is m_outer.
void ApplyOuterRect(QWidget* w);
LayerWindow* Layer(QWidget* w);
int ControlId(QWidget* w);
// The dialog object that owns a window (the window itself or its top-level dialog), or null.
CDialog* OwnerDialog(QWidget* w);
// Sends WM_COMMAND with a code from a control to its dialog.
void SendCommandFrom(QWidget* control, UINT code);
// Sends WM_NOTIFY from a control to its dialog; returns the handler's result.
LRESULT SendNotifyFrom(QWidget* control, NMHDR* hdr);
// The same with a bare header: the control, its id and the code.
LRESULT SendNotifyFrom(QWidget* control, UINT code);
// Records where the mouse event being handled happened (GetCursorPos reports it).
void NoteMousePosition(const QPoint& global);

// ---- dialog -----------------------------------------------------------------------------------
class DialogWindow : public QDialog, public LayerWindow {
 public:
  DialogWindow(CDialog* owner, QWidget* parent);
  CDialog* m_owner;
  HICON m_icons[2] = {nullptr, nullptr};
  void reject() override;
  void accept() override;
  void setVisible(bool visible) override;
  void OpenSystemMenu(const QPoint& global);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
};

// Paint hook of the current WM_PAINT (CPaintDC draws with it), null outside paints.
class QPainter;
QPainter* CurrentPainter();
void DefaultPaint(DialogWindow* w);

// ---- simple controls --------------------------------------------------------------------------
class StaticWidget : public QLabel, public LayerWindow {
 public:
  explicit StaticWidget(QWidget* parent) : QLabel(parent) {}
};
class GroupWidget : public QGroupBox, public LayerWindow {
 public:
  explicit GroupWidget(QWidget* parent) : QGroupBox(parent) {}
};
class ButtonWidget : public QPushButton, public LayerWindow {
 public:
  explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {}

 protected:
  void paintEvent(QPaintEvent* e) override;
};
// A one-line edit. The widget alone would cut every text, typed, pasted or set, at 32767
// characters without a word; this edit takes a text of any length unless the program sets a limit
// (CEdit::LimitText).
class LineEditWidget : public QLineEdit, public LayerWindow {
 public:
  static constexpr int kNoTextLimit = std::numeric_limits<int>::max();
  explicit LineEditWidget(QWidget* parent) : QLineEdit(parent) { setMaxLength(kNoTextLimit); }
};
class PlainEditWidget : public QPlainTextEdit, public LayerWindow {
 public:
  explicit PlainEditWidget(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // Pastes (keys, menu, middle button) and drops insert plain text taken once (see the .cpp).
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};
class ComboWidget : public QComboBox, public LayerWindow {
 public:
  explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}
};

class TabWidget : public QWidget, public LayerWindow {
 public:
  explicit TabWidget(QWidget* parent);
  QTabBar* m_bar;
  bool m_silent = false;  // selection changed by the program: no notification

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

// ---- tree view ----------------------------------------------------------------------------------

// One item of a tree view; HTREEITEM points to it. Children form a doubly linked list, so an
// insertion at any place and a sibling step cost constant time whatever the tree's shape.
struct TreeItemRecord {
  std::wstring label;
  TreeItemRecord* parent = nullptr;  // the store's hidden top record for a root item
  TreeItemRecord* firstChild = nullptr;
  TreeItemRecord* lastChild = nullptr;
  TreeItemRecord* prev = nullptr;
  TreeItemRecord* next = nullptr;
  int depth = 0;          // 0 for a root item
  bool expanded = false;  // its children are shown (when its ancestors' are)
  int row = -1;           // its row in the layout whose stamp it carries
  unsigned stamp = 0;
};

// The items of one tree view. Deleting a subtree walks it with a heap stack, so a tree of any
// depth is freed without recursion.
class TreeItems {
 public:
  TreeItems();
  ~TreeItems();
  TreeItems(const TreeItems&) = delete;
  TreeItems& operator=(const TreeItems&) = delete;
  // The hidden record whose children are the root items.
  TreeItemRecord* Top() { return &m_top; }
  const TreeItemRecord* Top() const { return &m_top; }
  // A new item under parent (Top() for a root item), right after `after` (one of parent's
  // children) or first when after is null.
  TreeItemRecord* Insert(std::wstring label, TreeItemRecord* parent, TreeItemRecord* after);
  // Unlinks the item and frees it with everything below it.
  void Remove(TreeItemRecord* item);
  void RemoveAll();
  size_t Count() const { return m_count; }

 private:
  TreeItemRecord m_top;
  size_t m_count = 0;
};

// The tree view draws its items itself, row by row and only where they are visible. The layout
// (the list of shown rows and the widest row) is made in one pass over the shown items after the
// handler that changed the tree (Changed() schedules it for the next turn of the event loop), so
// inserting and expanding n items costs O(n) in total whatever the depth, painting costs the
// visible rows plus one walk up from the first of them (Tree_View_Widget.cpp), and a hit test
// costs constant time.
class TreeWidget : public QAbstractScrollArea, public LayerWindow {
 public:
  explicit TreeWidget(QWidget* parent);
  ~TreeWidget() override;
  TreeItems m_items;
  // Style bits the drawing follows: TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT,
  // TVS_SHOWSELALWAYS (read from m_style; this repaints after a change).
  void ApplyStyle();
  // Marks the layout stale; it is made again at the next turn of the event loop (or at Flush).
  void Changed();
  // Makes the layout now when it is stale, and scrolls to an item that asked to be shown.
  void Flush();
  TreeItemRecord* Selected() const { return m_selected; }
  // Selects the item (null: none); with bShow its ancestors are expanded and the view scrolls to
  // it at the next layout.
  void Select(TreeItemRecord* item, bool bShow);
  void SetExpanded(TreeItemRecord* item, bool expanded);
  // Expands the item's ancestors and scrolls the view to it at the next layout.
  void EnsureShown(TreeItemRecord* item);
  // Removes the item and everything below it (all items for null), with the selection among them.
  void RemoveItems(TreeItemRecord* item);
  // The item whose row holds a viewport point, or null.
  TreeItemRecord* ItemAt(const QPoint& viewportPos);
  // The item's row, or the box of its label, in viewport coordinates; empty when it is not shown.
  QRect ItemRect(TreeItemRecord* item, bool labelOnly);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // Columns: an item at depth d has its button and lines in column d (d - 1 without
  // TVS_LINESATROOT, where root items have none) and its label right of that column.
  int ColumnOf(const TreeItemRecord* item) const;
  int LabelLeft(const TreeItemRecord* item) const;
  int LabelWidth(const TreeItemRecord* item);
  bool OnButton(const TreeItemRecord* item, const QPoint& viewportPos) const;
  void ScheduleFlush();
  void UpdateScrollBars();
  void ScrollTo(const TreeItemRecord* item);
  // Moves the selection by keyboard to the item (when there is one) and shows it.
  void MoveTo(TreeItemRecord* item);
  bool m_dirty = true;
  bool m_scheduled = false;
  unsigned m_stamp = 0;
  std::vector<TreeItemRecord*> m_rows;  // the shown items, top to bottom
  int m_width = 0;                      // the widest row, in pixels
  int m_rowHeight = 16;
  int m_indent = 19;
  qreal m_ascii[128];  // label advances of the widget's font
  TreeItemRecord* m_selected = nullptr;
  TreeItemRecord* m_scrollTarget = nullptr;
};

// ---- rich edit ----------------------------------------------------------------------------------
struct RichFormat {
  LONG height = 200;  // twips
  COLORREF color = 0;
  std::wstring face;
  bool bold = false, italic = false, underline = false, link = false;
  bool operator==(const RichFormat& o) const {
    return height == o.height && color == o.color && face == o.face && bold == o.bold &&
           italic == o.italic && underline == o.underline && link == o.link;
  }
};

class RichTextModel {
 public:
  RichTextModel();
  std::wstring text;          // paragraph marks are '\r'
  std::vector<uint32_t> fmt;  // format index per character
  uint32_t defaultFmt = 0;
  long selStart = 0, selEnd = 0;
  bool hasPending = false;  // a format set at the caret for the next insertion
  uint32_t pendingFmt = 0;

  uint32_t Intern(const RichFormat& f);
  const RichFormat& Format(uint32_t i) const { return formats[i]; }
  size_t FormatCount() const { return formats.size(); }
  // Applies the masked fields of cf onto format i.
  uint32_t Merge(uint32_t i, const CHARFORMATW& cf);
  uint32_t InsertionFormat() const;
  void SetText(const std::wstring& s);
  void Replace(long from, long to, const std::wstring& s, uint32_t f);
  const std::vector<long>& LineStarts() const;
  int LineOf(long index) const;

 private:
  std::vector<RichFormat> formats;
  struct Hash {
    size_t operator()(const RichFormat& f) const;
  };
  std::unordered_map<RichFormat, uint32_t, Hash> index;
  mutable std::vector<long> lineStarts;
  mutable bool linesDirty = true;
};

// Text with paragraph marks normalised: "\r\n", "\n" and "\r" each become '\r'.
std::wstring NormaliseParagraphs(const wchar_t* s);

// The pane draws its buffer itself, line by line and only where it is visible, so showing a
// formatted paragraph of any length costs a pass over its characters (measuring) plus the visible
// part (drawing). Each paragraph is one line; the pane does not wrap.
class RichEditWidget : public QAbstractScrollArea, public LayerWindow {
 public:
  explicit RichEditWidget(QWidget* parent);
  ~RichEditWidget() override;
  RichTextModel m_model;
  DWORD m_eventMask = 0;
  void setReadOnly(bool b) { m_readOnly = b; }
  bool isReadOnly() const { return m_readOnly; }
  // Marks the buffer changed; the widget measures and draws it again at the next turn of the
  // event loop (or at Flush).
  void Changed();
  // Measures the lines again now, when the buffer changed.
  void Flush();
  static void FlushAll();
  // What a character is drawn with.
  QFont FontAt(long index);
  QColor ColorAt(long index);
  bool LinkAt(long index) const;
  // The character under a point of the viewport, or -1; the caret position nearest to it.
  long CharAt(const QPoint& viewportPos);
  long BoundaryAt(const QPoint& viewportPos);
  // A character's box in viewport coordinates.
  QRect CharRect(long index);
  // Text typed by the user at the selection (a writable pane only).
  void InsertTyped(const QString& text);
  bool eventFilter(QObject* obj, QEvent* e) override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  struct Metrics {
    QFont font;
    qreal ascent = 0, descent = 0;
    QColor color;
    bool link = false;
    std::unique_ptr<QFontMetricsF> fm;
    qreal ascii[128];
    std::unordered_map<uint32_t, qreal> other;
  };
  struct LineBox {
    qreal top, height, ascent, width;
  };
  Metrics& MetricsOf(uint32_t f);
  qreal Advance(uint32_t f, wchar_t c);
  void UpdateScrollBars();
  int LineAtY(qreal y) const;
  bool m_dirty = true;
  bool m_scheduled = false;
  bool m_readOnly = false;
  bool m_selecting = false;
  long m_anchor = 0;
  std::vector<std::unique_ptr<Metrics>> m_metrics;
  std::vector<LineBox> m_lines;
  qreal m_width = 0, m_height = 0;
};

// Creates the widget of one template control inside a dialog window.
QWidget* CreateControlWidget(const ControlTemplate& ct, DialogWindow* dlg,
                             const DialogTemplate& tmpl);

#endif
