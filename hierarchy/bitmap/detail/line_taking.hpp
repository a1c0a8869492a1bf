// What a reader of an icon's lines says after each line it takes: whether later lines can
// still change what it reads, or it is done and the lines after are not read.
#pragma once

namespace com::dax::mirl::hierarchy::detail {

enum class LineTaking { More, Done };

} // namespace com::dax::mirl::hierarchy::detail
