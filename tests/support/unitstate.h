#pragma once

#include "unit1.h"

// The unit's variables as they are when the program starts, for programs that build the main
// window more than once in one process.
inline void ResetUnitState()
{
    TaskNo = 1;
    TaskCount = 6;
    Answered = 0;
    RightAnswer = 0;
    DoneCount = 0;
    ErrorCount = 0;
    Cnt_s01 = Cnt_se = Cnt_sd = Cnt_me = Cnt_md = Cnt_he = 0;
}
