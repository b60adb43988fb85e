// Print_Walk.h: the walk that prints a syntax tree as an infix expression, for ExprToString and
// for the front end's builders that must emit one colour digit per printed character.
//
// The printed form: '+' never parenthesises its operands; '@' parenthesises an operand only when
// it is a '+' node; a postfix operator ('*', '?', '!', a counter) parenthesises an operand that is
// an operator, and a counter prints its bounds as CounterBoundsText writes them. The walk recurses
// as deep as the tree; the program runs with the deep stack of Deep_Stack.h.
#ifndef ZELKORA_CHECKER_PRINT_WALK_H
#define ZELKORA_CHECKER_PRINT_WALK_H

#include "checker/RegExp_Checker.h"

// Prints the subtree through out, which gives each node a context (a colour, or nothing) and
// writes the characters:
//   Context Enter(const Tree_Node* node, Context inherited): the context of the node's own
//     characters and of its operands' inherited one;
//   void Leaf(const Tree_Node* leaf, Context c): a leaf;
//   void Put(char ch, Context c): an operator or a parenthesis;
//   void PutText(const char* text, Context c): a counter's bounds.
// Returns false when some node has no printed form (a missing operand or an unknown operator).
template <typename Output, typename Context>
bool PrintExprTo(const Tree_Node* node, Output& out, Context inherited) {
  if (node == nullptr) return false;
  const Node_Info* info = node->pInfo;
  Context c = out.Enter(node, inherited);
  if (!info->bIsOp) {
    out.Leaf(node, c);
    return true;
  }
  switch (info->cSymbol) {
    case '+':
      if (!PrintExprTo(node->pLeft, out, c)) return false;
      out.Put('+', c);
      return PrintExprTo(node->pRight, out, c);
    case '@':
      for (const Tree_Node* operand : {node->pLeft, node->pRight}) {
        bool bParen = operand != nullptr && operand->pInfo->bIsOp && operand->pInfo->cSymbol == '+';
        if (bParen) out.Put('(', c);
        if (!PrintExprTo(operand, out, c)) return false;
        if (bParen) out.Put(')', c);
      }
      return true;
    case '*':
    case '?':
    case '!':
    case '[': {
      const Tree_Node* operand = node->pLeft;
      bool bParen = operand != nullptr && operand->pInfo->bIsOp;
      if (bParen) out.Put('(', c);
      if (!PrintExprTo(operand, out, c)) return false;
      if (bParen) out.Put(')', c);
      if (info->cSymbol != '[') {
        out.Put(info->cSymbol, c);
        return true;
      }
      char bounds[RegExp_Checker::kBoundsTextSize];
      RegExp_Checker::CounterBoundsText(info, bounds, sizeof bounds);
      out.PutText(bounds, c);
      return true;
    }
    default:
      return false;
  }
}

#endif
