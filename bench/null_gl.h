// What the null GL entry points kept, for the benchmark to use so none of the work is dropped.
#pragma once

double nullGlSink();
