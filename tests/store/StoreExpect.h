#pragma once

#include "store/ItemStore.h"

#include <gtest/gtest.h>

// What a data file holds after its items, member by member: the category names, the Text Me
// settings and the security settings.
inline void ExpectSameAfterItems(const ItemStore& got, const ItemStore& want)
{
    EXPECT_EQ(got.m_categories, want.m_categories);
    EXPECT_EQ(got.m_nTextMeMode, want.m_nTextMeMode);
    EXPECT_EQ(got.m_strEmail, want.m_strEmail);
    EXPECT_EQ(got.m_strPhoneNumber, want.m_strPhoneNumber);
    EXPECT_EQ(got.m_strCarrierSuffix, want.m_strCarrierSuffix);
    EXPECT_EQ(got.m_strSecurityQuestion, want.m_strSecurityQuestion);
    EXPECT_EQ(got.m_strSecurityAnswer, want.m_strSecurityAnswer);
    EXPECT_EQ(got.m_bSecurityEnabled, want.m_bSecurityEnabled);
}
