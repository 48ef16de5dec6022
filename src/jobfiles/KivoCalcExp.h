#pragma once
// Evaluates the arithmetic of a job template's bracket groups, such as the text of
// "{8+0.050}" with "=" appended, once the macros are numbers: non-negative decimal numbers, the
// four basic operations with the usual precedence (left to right within a level) and
// parentheses, on an operator stack and an operand stack.
//
// Failure contract: malformed input never fails. A character that is neither an operator nor a
// number character (a blank, a letter, an unreplaced macro, the end of the text before "="), a
// number of more than kMaxNumberLength characters, or an operator without its operands prints
// "输入有误\n" to standard output and gives 0. A division by zero prints "被0除错误\n" and gives 0
// for that division only. An expression without any operator ("5=") gives its number.
#include <QObject>

class KivoCalcExp : public QObject
{
    Q_OBJECT

public:
    // The longest number text (the collecting buffer holds this many characters and a NUL).
    static constexpr int kMaxNumberLength = 31;

    // `expression` is NUL-terminated and ends with "=".
    static double calcExp(const char* expression);
    // As above; `ok` (not null) is set to false after an input error or a division by zero, whose
    // 0 stands for no value: a job must not carry it as a number.
    static double calcExp(const char* expression, bool* ok);
    static bool isOperator(char c);
    // -1 push the current operator, 0 pop the top one, 1 apply the top one. `top` 0 means none.
    static int priority(char top, char current);
    static double calculate(double left, int op, double right);
    static double numberSplicing(const char* text);

private:
    static double evaluate(const char* expression, bool& failed);
};
