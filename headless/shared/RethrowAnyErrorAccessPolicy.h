// RethrowAnyErrorAccessPolicy: the Boost.Outcome access policy of results whose error is an AnyError.
// Reading the value of a failed result throws the error itself (AnyError::throwOnFailure).
#pragma once

#include "AnyError.h"

#include <boost/outcome/bad_access.hpp>
#include <boost/outcome/basic_result.hpp>
#include <boost/outcome/policy/base.hpp>

#include <utility>

struct RethrowAnyErrorAccessPolicy : boost::outcome_v2::policy::base {
    // Reading the value: a value is returned; an error is thrown with throwOnFailure, or, when it holds
    // no failure, bad_outcome_access "no error"; an empty result throws bad_outcome_access "empty outcome".
    template <class Impl> static constexpr void wide_value_check(Impl&& self) {
        if (base::_has_value(self))
            return;
        if (base::_has_error(self)) {
            base::_error(std::forward<Impl>(self)).throwOnFailure();
            throw boost::outcome_v2::bad_outcome_access("no error");
        }
        throw boost::outcome_v2::bad_outcome_access("empty outcome");
    }
    // Reading the error of a result that holds none throws bad_outcome_access "no error".
    template <class Impl> static constexpr void wide_error_check(Impl&& self) {
        if (!base::_has_error(self))
            throw boost::outcome_v2::bad_outcome_access("no error");
    }
};

// A value of type T or an AnyError.
template <class T> using AnyErrorResult = boost::outcome_v2::basic_result<T, AnyError, RethrowAnyErrorAccessPolicy>;
