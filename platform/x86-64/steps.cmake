# SPDX-License-Identifier: ISC
# The steps this platform picks from at run time, each forced in a test by TEXTOUT_STEP.
set(RUN_TIME_STEPS sse2 ssse3 avx2)
