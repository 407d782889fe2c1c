#pragma once
// The whole text-window kit in one include, for the programs' screen code.

#include "kit/datetext.hpp"
#include "kit/desk.hpp"
#include "kit/error.hpp"
#include "kit/form.hpp"
#include "kit/help.hpp"
#include "kit/keywait.hpp"
#include "kit/menu.hpp"
#include "kit/mouse.hpp"
#include "kit/picture.hpp"
#include "kit/print.hpp"
#include "kit/restored_io.hpp"
#include "kit/screen_copy.hpp"
#include "kit/text_rows.hpp"
#include "kit/window.hpp"
#include "kit/yesno.hpp"
