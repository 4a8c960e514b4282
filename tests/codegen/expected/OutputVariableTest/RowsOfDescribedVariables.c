/* Describes two output variables; a row with a null name and index -1 ends the table. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{
"n",
VLX_OUT_INTVAR,
0,
"A",
_id9
},
{
"q",
VLX_OUT_REALVAR,
"gate \"charge\"",
"C",
_id8
},
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


