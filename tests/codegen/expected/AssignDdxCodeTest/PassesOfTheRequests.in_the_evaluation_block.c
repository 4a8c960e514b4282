/* When flags[1] is set, stores a product's derivative together with that derivative's own
   partials. */
if(flags[1]) /* doOp */
{
double t0 = (realVars[_V_SOL_id0]) * (realVars[_V_SOL_id1]);
double t1 = (1) * (realVars[_V_SOL_id1]);
double t5 = (1) * (realVars[_V_SOL_id1]);
double t12 = (realVars[_V_SOL_id0]) * (1);
int t10 = (1) * (1);
x__ddx___da_d_dep_0 = (0);
x__ddx___da_d_dep_1 = t10;
x__ddx___da = t1;
}
