// main.cpp: the program's entry: room on the stack for the engines, then the window program,
// which runs the one application object (theApp).
#include "checker/Deep_Stack.h"
#include "platform/CWinApp.h"
#include "ui/Zelkora.h"

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  // The application object registers itself when it is constructed; naming it here also keeps it
  // in the program (it lives in the front-end library).
  if (AfxGetApp() != &theApp) return 1;
  return AfxWinMain(argc, argv);
}
