// The print menu's screen in a fresh program, for the tests that draw or dump it.
#ifndef XJ_PRINT_TESTING_MENU_SCREEN_GOLDEN_H_
#define XJ_PRINT_TESTING_MENU_SCREEN_GOLDEN_H_

#include <string_view>

namespace xj {

// The menu screen as the lists draw it in a fresh program, laid out by hand from the positions
// of the texts: the fields with their defaults, the ranges, the fold line, the header and footer
// labels and the function keys.
inline constexpr std::string_view kFreshMenuScreen =
    R"(                          页打印参数表
  打印纸行数：                  66      页首空白行数：                 0
  页尾空白行数：                14      页左空白列数：                 0
  页右空白列数：                 0      打印纸宽度（列数）：           80
  行间格（行数）：               0      页号打印列数：                 33
  页号打印行数：                56      页首题头开始打印列数：         5
  页首题头开始打印行数：         1      页尾脚标开始打印列数：         5
  页尾脚标开始打印行数：        56

页首题头：                                                                     :
页尾脚标：                                                                     :

页打印各项参数范围：
[1  ≤打印纸行数(PL)≤ 72][80 ≤打印纸宽度(PW) < 182][0  ≤页首空白行(MT)≤ 10]
[0  ≤页尾空白行(MB)≤ 20][0  ≤页左空白列(ML)≤  10][0  ≤页右空白列(MR)≤ 10]
[0  ≤  行间格(LS)  ≤  2][1  ≤页号打印列(PC) < 182][(PL-MB)≤页号打印行≤ PL]
[0  ≤  页首开打列  ≤ 99][0  ≤  页首开打行  ≤  MT][0  ≤  页尾开打列  ≤ 99]
[(PL-MB)≤页尾开打行≤ PL]
折页打印参数:(折页打印只有[每行打印字符列数]一项参数由使用者设定.)
每行打印字符列数(A:80列,B:132列,C:100列,D:172列) [ A ]



F1: 退出打印  F2: 一般打印  F3: 页打印    F4: 折页打印  F5: 项目转换

)";

}  // namespace xj

#endif  // XJ_PRINT_TESTING_MENU_SCREEN_GOLDEN_H_
