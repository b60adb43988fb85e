// Show_SyntaxTree.h: the syntax-tree window (template 129), a modeless dialog that the main
// dialog makes on first use and deletes in its destructor.
//
// Only its frame stands so far: the window's display and interaction are not built yet.
#ifndef ZELKORA_UI_SHOW_SYNTAXTREE_H
#define ZELKORA_UI_SHOW_SYNTAXTREE_H

#include <cstddef>

#include "platform/Platform.h"
#include "ui/Resource.h"

class Show_SyntaxTree : public CDialog {
 public:
  explicit Show_SyntaxTree(CWnd* pParent = nullptr);
  ~Show_SyntaxTree() override;
  enum { IDD = IDD_SYNTAXTREE };

  static size_t WideSizeOf(const char* s);
  static char* WideToNarrow(const wchar_t* s);
  static wchar_t* NarrowToWide(const char* s);

 protected:
  DECLARE_MESSAGE_MAP()
};

#endif
