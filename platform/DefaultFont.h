#pragma once
// The face every font of the program asks for; where it is not installed the
// default sans family stands in.
inline constexpr char16_t kDefaultFaceName[] = u"Asia";
